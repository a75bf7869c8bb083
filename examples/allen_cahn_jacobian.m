function J = allen_cahn_jacobian (t, x)
  J = allen_cahn_diffusion (numel (x)) + diag (1 - 3 * x .^ 2);
end
