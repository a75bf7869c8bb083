function out = mass_counted (what, fn)
  % mass_counted ('reset') zeroes the counts; g = mass_counted ('f', FN) or
  % mass_counted ('jac', FN) returns FN behind a counter; mass_counted
  % ('count') returns [calls of f, calls of jac] since the reset. (Not
  % counted: that name is bench/problems' wrapper, on the same path.)
  persistent calls
  if isempty (calls)
    calls = [0 0];
  end
  switch what
    case 'reset'
      calls = [0 0];
      out = [];
    case 'count'
      out = calls;
    case 'f'
      out = @(t, x) tick (1, fn, t, x);
    case 'jac'
      out = @(t, x) tick (2, fn, t, x);
  end

  function y = tick (k, g, t, x)
    calls(k) = calls(k) + 1;
    y = g (t, x);
  end
end
