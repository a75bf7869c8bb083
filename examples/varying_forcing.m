function b = varying_forcing (t)
  b = [0; cos(t)];
end
