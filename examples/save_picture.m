function file = save_picture (fig, name)
  % Saves figure fig as <name>.png in the folder named by the environment
  % variable IVP_PICTURES (the current folder when it is unset) and closes it.
  folder = getenv ('IVP_PICTURES');
  if isempty (folder)
    folder = pwd;
  end
  if ! isfolder (folder)
    mkdir (folder);
  end
  file = fullfile (folder, [name '.png']);
  print (fig, file, '-dpng', '-r100');
  close (fig);
  printf ('  picture: %s\n', file);
end
