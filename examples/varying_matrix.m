function A = varying_matrix (t)
  A = [0, 1; -(1 + t^2), -0.5];
end
