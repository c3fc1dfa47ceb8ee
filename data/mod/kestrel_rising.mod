# A small sample mod: Kestrel's shipwrights build cheaper and faster (and, by its history, earlier),
# and the game's events are replaced by the mod's own (one).
name = "Kestrel Rising"
replace = events
extend = Common
extend = history
