function J = vdp_autonomous_jacobian (x)
  J = vdp_jacobian (0, x);
end
