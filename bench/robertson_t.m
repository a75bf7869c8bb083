function y = robertson_t (t, x)
  y = robertson_rhs (x);
end
