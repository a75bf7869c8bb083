function y = vdp_autonomous (x)
  y = vdp_rhs (0, x);
end
