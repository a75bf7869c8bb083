function B = allen_cahn_diffusion (n)
  % D u_xx on (-1, 1) with u(-1) = -1 and u(1) = 1 folded into a shift:
  % the interior values u_i, n of them, with central differences.
  persistent cache
  if (isempty (cache) || rows (cache) != n)
    D = 0.01;
    dx = 2 / (n + 1);
    e = ones (n, 1);
    cache = D / dx^2 * (diag (-2 * e) + diag (e(2:end), 1) + diag (e(2:end), -1));
  end
  B = cache;
end
