"""The side-by-side benchmark behind bench/run, as a package.

config and layout hold the facts (paths, screen, our control panel's pixels);
xclient, picture and procstat read the screen and the processes; media makes
the clips; programs, ours and peers drive each player; figures is the one
table of what is measured, with units and targets; scenarios take the
figures and report prints them.
"""
