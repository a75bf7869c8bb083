% ivpRK help (to be written)
