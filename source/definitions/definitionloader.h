// The start-up loader of the definition databases and their release at exit.
//
// Every file comes from the "common" data folder (from the mod when the mod provides it). The order
// follows the references between the files: the modifier types first, then technology phase 1 (whose
// tables add modifier types that every later file may use as keys), the static and event modifiers,
// policies, cultures, religions, buildings, trade goods (which resolve the buildings' manufactory
// goods), governments, and technology phase 2 (the table and unit files, which name buildings and
// governments). The native types follow once the map exists, because they are assigned to its
// provinces. Each step is followed by its log line ("CultureDatabase Initialized").
#pragma once

class TNativeTypeTarget;

// Loads the databases in start-up order. Throws CFileException when a definition file cannot be
// opened; a technology table or unit file that cannot be opened stops loading the same way (the
// "Error" log line names its path).
void LoadDefinitionDatabases();

// Reads "natives.txt" and assigns its provinces to their native types in the map.
void LoadNativeTypes(TNativeTypeTarget& map);

// Releases the databases at exit, in the application's teardown order: the graphical culture types,
// native types, technology, cultures, religions, buildings, trade goods, governments, policies, the
// modifier types, the defines and the static modifiers. Each is deleted with its entries, so that a
// later use starts from a new, empty database (and the defines from their defaults); loading again
// builds the same world. The unit types stay registered: regiments keep pointers to them for the run.
void ReleaseDefinitionDatabases();
