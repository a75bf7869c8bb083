function y = varying_rhs (t, x)
  y = varying_matrix (t) * x + varying_forcing (t);
end
