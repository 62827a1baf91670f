// The game library: the behaviour classes in the subsystem folders register
// themselves by name so that scene files can use them.
