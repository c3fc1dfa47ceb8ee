# A small sample mod: Kestrel's shipwrights build cheaper and faster, and the game's events are
# replaced by the mod's own (none yet).
name = "Kestrel Rising"
replace = events
extend = Common
