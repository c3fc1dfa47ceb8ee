// The start-up loader of the definition databases and their release at exit.
//
// Every file comes from the "common" data folder (from the mod when the mod provides it). The order
// follows the references between the files: the modifier types first, then technology phase 1 (whose
// tables add modifier types that every later file may use as keys), the static and event modifiers,
// policies, cultures, religions, buildings, trade goods (which resolve the buildings' manufactory
// goods), governments, and technology phase 2 (the table and unit files, which name buildings and
// governments), the countries with their colours (whose files name all of these), then the map,
// whose terrain, continent and province names are localised texts, the triggered modifiers and the spy
// actions. The native types follow once the map exists, because they are assigned to its provinces. Each step is
// followed by its log line ("CultureDatabase Initialized", "Map Initialized").
#pragma once

class CZAMGraphics;
class TNativeTypeTarget;

// Reads "graphicalculturetype.txt", the graphics sets that the country and native files name. The
// application reads it right after it made its graphics object; the other loads (headless, tests) as
// the first step of LoadDefinitionDatabases.
void LoadGraphicalCultureTypes();

// Loads the databases in start-up order up to the map, without it (for tests and tools that need no
// geography), beginning with the graphical culture types unless readCultureTypes is false (they were
// read before). Throws CFileException when a definition file cannot be opened; a technology table or
// unit file that cannot be opened stops loading the same way (the "Error" log line names its path).
void LoadDefinitionDatabases(bool readCultureTypes = true);

// The start-up load: the databases, and the global map (CreateMap) at its place among them, which the
// graphics object shows on the loading screen while it calculates its caches (none: no loading
// screen), and last the history ("History Initialized"). Throws CFileException as
// LoadDefinitionDatabases does, and when a map file cannot be read.
void LoadDefinitionDatabasesWithMap(CZAMGraphics* graphics, bool readCultureTypes = true);

// Reads "natives.txt" and assigns its provinces to their native types in the map.
void LoadNativeTypes(TNativeTypeTarget& map);

// Releases the databases at exit, in the application's teardown order: the history database (cleared,
// then deleted), the graphical culture types, the event manager with its events,
// native types, technology, cultures, religions, buildings, trade goods, governments, ideas, the
// countries, policies, the modifier types, the defines, the static and the triggered modifiers, the
// message handler, the advisor types and the spy actions; then, as the objects that live until the
// exit, the current game state, the advisors and the map. Each is deleted with its entries, so that a
// later use starts from a new, empty database (and the defines from their defaults); loading again
// builds the same world.
// The unit types stay registered: regiments keep pointers to them for the run.
void ReleaseDefinitionDatabases();
