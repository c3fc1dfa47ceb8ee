#!/usr/bin/env python3
"""Writes the history files of the sample world from the tables below.

    make_history.py <history folder>     e.g. tools/make_history.py data/history

The folder receives "Provinces/<id> - <name>.txt" for every land province (1 - 44),
"Countries/<TAG> - <name>.txt" for every tag, "Advisors/advisors.txt" and the relations between countries
in "Diplomacy/<topic>.txt", and one war a file in "Wars/<name>.txt". Undated keys give the state of
1400.1.1; dated blocks between 1400 and 1453.5.30 bring the world to the engine's default start date;
a few later blocks reach past it, so that moving the start date forward and back is exercised.
The output is deterministic; the files are Windows-1252 text with CR LF line ends.
"""
import os
import sys

PROVINCE_NAMES = {
    1: "Valmont", 2: "Corvel", 3: "Ardenne", 4: "Brisac", 5: "Lorvain", 6: "Tassel", 7: "Holmgard",
    8: "Eisenfeld", 9: "Brenn", 10: "Nordwald", 11: "Sunseat", 12: "Fenmarsh", 13: "Hohenstein",
    14: "Merrow", 15: "Lisca", 16: "Karvan", 17: "Dravik", 18: "Orsk", 19: "Velsk", 20: "Varna",
    21: "Okhar", 22: "Tarsh", 23: "Ulgan", 24: "Greymoor", 25: "Westerby", 26: "Riverfold",
    27: "The Teeth", 28: "Southmark", 29: "Calder", 30: "Sarn", 31: "Frostwood", 32: "Ashwood",
    33: "Greyridge", 34: "Elkmeadow", 35: "Redwater", 36: "Longgrass", 37: "Stonebarrow",
    38: "Deepwood", 39: "Eastshore", 40: "Sunmarsh", 41: "Vinecoast", 42: "Verdant Isle",
    43: "Kestrel", 44: "South Kestrel",
}

# tag: (name, culture, religion, technology group) of the country's people.
PEOPLES = {
    "VAL": ("Valdoria", "valdorian", "solar", "western"),
    "TAS": ("Tassel", "tasselian", "solar", "western"),
    "KES": ("Kestrel", "kestrish", "solar", "western"),
    "HOL": ("Holmgard", "holmic", "solar", "western"),
    "BRN": ("Brennmark", "brennish", "solar", "western"),
    "MER": ("Merrow", "merrowese", "solar", "western"),
    "SOL": ("Sunseat", "holmic", "solar", "western"),
    "KAR": ("Karvan", "karvani", "moon_faith", "eastern"),
    "OKH": ("Okhar", "okhari", "steppe_spirits", "nomad"),
    "ARV": ("Arvenne", "valdorian", "solar", "western"),
    "LOR": ("Loranth", "kestrish", "solar", "western"),
}

# Owner at 1400.1.1 of every province of Aldmark and Kestrel; Verdania (31 - 42) has none.
OWNERS_1400 = {
    1: "VAL", 2: "VAL", 3: "VAL", 4: "VAL", 5: "VAL", 25: "VAL", 26: "VAL", 24: "VAL",
    6: "TAS", 28: "TAS",
    7: "HOL", 8: "HOL", 12: "HOL", 13: "HOL",
    9: "BRN", 10: "BRN",
    11: "SOL",
    14: "MER", 15: "MER", 29: "MER",
    16: "KAR", 17: "KAR", 18: "KAR", 19: "KAR", 20: "KAR", 23: "KAR", 30: "KAR",
    21: "OKH", 22: "OKH",
    43: "KES", 44: "LOR",
}
# Owners that change before the default start date: (province, date, new owner, the old owner's core
# is given up on that date as well).
OWNER_CHANGES = [
    (24, "1421.6.12", "HOL", True),     # Greymoor falls to Holmgard
    (10, "1438.3.1", "HOL", False),     # Nordwald bought from Brennmark; Brennmark keeps its claim
    (23, "1444.9.9", "OKH", False),     # the Horde takes Ulgan
    (44, "1447.5.2", "KES", True),      # South Kestrel joins its island
    (28, "1451.11.20", "VAL", False),   # Southmark passes to Valdoria by marriage
]
# A change after the default start date, so that a later start shows another world.
LATE_OWNER_CHANGES = [(15, "1462.4.4", "KAR", False)]

CAPITALS = {"VAL": 1, "TAS": 6, "KES": 43, "HOL": 7, "BRN": 9, "MER": 14, "SOL": 11, "KAR": 16, "OKH": 21,
            "ARV": 5, "LOR": 44}
EMPIRE = {6, 7, 8, 9, 10, 11, 12, 13, 24, 28}

GOODS = ["grain", "wine", "wool", "cloth", "fish", "salt", "iron", "copper"]
NEW_WORLD = {31: "furs", 32: "furs", 33: "copper", 34: "grain", 35: "furs", 36: "grain", 37: "iron",
             38: "naval_supplies", 39: "fish", 40: "sugar", 41: "spices", 42: "ivory"}
NATIVE_CULTURES = {31: "ashwood", 32: "ashwood", 33: "ashwood", 34: "ashwood", 35: "redwater",
                   36: "redwater", 37: "redwater", 38: "redwater", 39: "redwater", 40: "sunmarsh",
                   41: "sunmarsh", 42: "sunmarsh"}

# Buildings standing at 1400 and built later (province, date or None, building).
BUILDINGS = [
    (1, None, "fort"), (1, None, "royal_palace"), (7, None, "fortress"), (7, None, "temple"),
    (14, None, "marketplace"), (14, None, "dock"), (16, None, "fort"), (11, None, "temple"),
    (43, None, "dock"), (14, "1431.2.2", "trade_house"), (1, "1450.8.15", "university"),
    (43, "1452.3.3", "shipyard"), (2, "1470.1.1", "dock"),
]
# Centres of trade at 1400 and founded later.
CENTRES = [(14, None), (16, None), (2, "1441.7.7")]


def province_file(pid):
    lines = []
    owner = OWNERS_1400.get(pid)
    culture = religion = None
    if owner:
        _, culture, religion, _ = PEOPLES[owner]
    if pid == 15:
        religion = "moon_faith"  # Lisca keeps the Moon faith until 1430
    if 31 <= pid <= 42:
        culture, religion = NATIVE_CULTURES[pid], "verdant_spirits"
    if owner:
        # Valdoria's troops hold Merrow's Calder over the first bookmark.
        controller = "VAL" if pid == 29 else owner
        lines += ['owner = %s' % owner, 'controller = %s' % controller, 'add_core = %s' % owner]
    if pid == 10:
        lines.append('add_core = HOL')
    # An unsettled province without natives of a known people has no culture or religion to record.
    lines += ['%s = %s' % (key, value) for key, value in (('culture', culture), ('religion', religion)) if value]
    goods = NEW_WORLD.get(pid, GOODS[pid % len(GOODS)])
    if pid in (30, 20):
        goods = "gold"
    lines.append('trade_goods = %s' % goods)
    if owner:
        lines += ['base_tax = %d' % (2 + pid % 6), 'manpower = %d' % (1 + pid % 3),
                  'citysize = %d' % (2000 + 350 * (pid % 9))]
        if pid in CAPITALS.values():
            lines.append('capital = "%s"' % PROVINCE_NAMES[pid])
    else:
        lines += ['base_tax = %d' % (1 + pid % 3), 'manpower = 1', 'citysize = 0',
                  'native_size = %d' % (10 + pid % 7 * 5), 'native_ferocity = %d' % (1 + pid % 5),
                  'native_hostileness = %d' % (2 + pid % 6)]
    if pid in EMPIRE:
        lines.append('hre = yes')
    for cpid, date in CENTRES:
        if cpid == pid and date is None:
            lines.append('cot = yes')
    for bpid, date, building in BUILDINGS:
        if bpid == pid and date is None:
            lines.append('%s = yes' % building)
    if pid <= 30 or pid >= 43:
        lines += ['discovered_by = western', 'discovered_by = eastern']
        if pid >= 16 and pid <= 23:
            lines.append('discovered_by = nomad')
    else:
        lines.append('discovered_by = VAL' if pid in (34, 37) else 'revolt_risk = 1')

    dated = {}
    # A core is added only where it is not held already: undoing an add_core takes the core away, so one
    # added twice would be lost when the start date moves back.
    cores = ({owner} if owner else set()) | ({"HOL"} if pid == 10 else set())
    for cpid, date, new_owner, drop_core in OWNER_CHANGES + LATE_OWNER_CHANGES:
        if cpid == pid:
            block = dated.setdefault(date, [])
            block += ['owner = %s' % new_owner, 'controller = %s' % new_owner]
            if new_owner not in cores:
                block.append('add_core = %s' % new_owner)
                cores.add(new_owner)
            if drop_core:
                block.append('remove_core = %s' % OWNERS_1400[pid])
                cores.discard(OWNERS_1400[pid])
    if pid == 15:
        dated.setdefault("1430.10.1", []).append('religion = solar')
    if pid == 24:
        dated.setdefault("1445.2.2", []).append('revolt_risk = 2')
        # A rising that holds Greymoor over the second bookmark.
        dated.setdefault("1452.8.1", []).append('controller = REB')
    if pid == 7:
        # A siege that held the city for a season.
        dated.setdefault("1426.5.1", []).append('controller = KAR')
        dated.setdefault("1426.9.1", []).append('controller = HOL')
    if pid == 29:
        # The feud's end gives Calder back to Merrow.
        dated.setdefault("1401.3.1", []).append('controller = MER')
    if pid == 19:
        # The Horde holds Velsk from its victory there, over the second bookmark.
        dated.setdefault("1453.2.10", []).append('controller = OKH')
    if pid == 34:
        dated.setdefault("1448.4.4", []).append('discovered_by = KES')
    for cpid, date in CENTRES:
        if cpid == pid and date:
            dated.setdefault(date, []).append('cot = yes')
    for bpid, date, building in BUILDINGS:
        if bpid == pid and date:
            dated.setdefault(date, []).append('%s = yes' % building)
    if pid == 14:
        dated.setdefault("1449.1.1", []).append('base_tax = 9.500')
    for date in sorted(dated, key=lambda d: tuple(int(x) for x in d.split('.'))):
        lines.append('%s = {' % date)
        lines += ['\t' + line for line in dated[date]]
        lines.append('}')
    return lines


def monarch(name, dip, adm, mil, leader=None, number=None):
    block = ['monarch = {', '\tname = "%s"' % name, '\tDIP = %d' % dip, '\tADM = %d' % adm, '\tMIL = %d' % mil]
    if number:
        block.append('\tid = { id = %d idtype = 37 }' % number)
    if leader:
        block += ['\t' + line for line in leader]
    block.append('}')
    return block


# The numbers of the history's leaders (ids 38, n): past those that play gives out at first.
LEADER_IDS = {"Joren Falk": 101, "Konrad Eisen": 102, "Stanislav the Bold": 103, "Batu Arslan": 104,
              "Edda Strand": 105, "Tomas Vey": 106, "Ines Varro": 107}


def leader(name, death, kind="general", skills=(1, 1, 1, 0), rank=None):
    """A leader of the kind with fire, shock, manuever and siege pips and his id; rank is read and ignored."""
    fire, shock, manuever, siege = skills
    block = ['leader = {', '\tname = "%s"' % name, '\ttype = %s' % kind]
    if rank is not None:
        block.append('\trank = %d' % rank)
    block += ['\tmanuever = %d' % manuever, '\tfire = %d' % fire, '\tshock = %d' % shock, '\tsiege = %d' % siege,
              '\tdeath_date = %s' % death, '\tid = { id = %d idtype = 38 }' % LEADER_IDS[name], '}']
    return block


# Valdoria's Bertram II, who also rules Tassel from 1440.
UNION_MONARCH = 500

# Per country: government, the undated extra lines, and dated blocks.
COUNTRIES = {
    "VAL": ("feudal_monarchy", ["crown_authority = 2", "land_tech = 3", "naval_tech = 3", "add_accepted_culture = tasselian"]
            + monarch("Aldric IV", 6, 5, 4), {
                # A union names its ruler by id.
                "1422.3.9": monarch("Bertram II", 5, 7, 5, number=UNION_MONARCH),
                "1436.7.1": leader("Joren Falk", "1461.1.1", skills=(3, 2, 2, 1), rank=2),
                "1450.1.1": ["quest_for_the_new_world = yes", "trade_tech = 4"]
                + leader("Ines Varro", "1480.1.1", "explorer", (1, 0, 3, 0)),
                "1451.11.20": ["set_country_flag = \"southmark_inherited\""]
                + leader("Tomas Vey", "1482.1.1", "conquistador", (2, 2, 1, 0)),
                "1458.2.2": monarch("Ysolde II", 8, 6, 3) + ["army_navy = 2"]}),
    "TAS": ("feudal_monarchy", ["elector = yes", "nobility_burghers = -1"] + monarch("Corvin I", 4, 4, 4), {
                "1429.1.1": monarch("Matilde I", 6, 5, 3),
                "1440.5.5": ["union = %d" % UNION_MONARCH]}),
    "KES": ("feudal_monarchy", ["army_navy = 3", "naval_tech = 5"] + monarch("Edmar I", 5, 4, 6), {
                "1447.5.2": ["add_accepted_culture = kestrish"] + leader("Edda Strand", "1475.1.1", "admiral", (2, 1, 3, 0)),
                "1452.6.6": monarch("Edmar II", 4, 5, 7)}),
    "HOL": ("feudal_monarchy", ["emperor = yes", "elector = yes", "crown_authority = -1", "land_tech = 4"]
            + monarch("Otto III", 5, 6, 6), {
                "1421.6.12": leader("Konrad Eisen", "1440.1.1", skills=(2, 3, 1, 2)),
                "1433.8.8": monarch("Heinrich V", 6, 6, 5),
                "1452.2.1": ["deus_vult = yes"]}),
    "BRN": ("feudal_monarchy", ["elector = yes"] + monarch("Ulrich I", 4, 5, 4), {
                "1438.3.1": ["clr_country_flag = \"nordwald_held\""]}),
    "MER": ("merchant_republic", ["open_markets = 3", "trade_tech = 5"] + monarch("Doge Lucan", 7, 6, 2), {
                "1431.2.2": monarch("Doge Serafina", 6, 8, 3)}),
    "SOL": ("theocracy", ["elector = yes", "faith_learning = -3"] + monarch("Primate Aurel", 5, 6, 3), {
                "1440.1.1": monarch("Primate Lucius", 6, 6, 3)}),
    "KAR": ("despotic_monarchy", ["crown_authority = 4", "land_tech = 4"] + monarch("Vadim II", 4, 5, 7), {
                # The king who rode out at the head of his army.
                "1431.4.4": monarch("Stanislav the Bold", 4, 4, 8, leader("Stanislav the Bold", "1460.1.1", skills=(2, 4, 3, 1))),
                "1444.9.9": ["remove_accepted_culture = okhari"]}),
    "OKH": ("tribal_despotism", ["drill_levy = 4"] + monarch("Khan Temur", 3, 3, 8), {
                "1444.9.9": leader("Batu Arslan", "1470.1.1", skills=(1, 4, 4, 0)) + ["war_doctrine = 3"]}),
    "ARV": ("noble_republic", [], {"1453.5.30": ["revolution_target = yes"]}),
    "LOR": ("feudal_monarchy", monarch("Alaric of Loranth", 4, 4, 4), {
                "1447.5.2": ["set_country_flag = \"lost_south_kestrel\""]}),
    "REB": ("despotic_monarchy", [], {}),
    "NAT": ("tribal_despotism", ["technology_group = nomad"], {}),
    "PIR": ("despotic_monarchy", ["technology_group = western"], {}),
    "PAP": ("theocracy", ["religion = solar", "technology_group = western"], {}),
}
COUNTRY_NAMES = {"REB": "Rebels", "NAT": "Natives", "PIR": "Pirates", "PAP": "Curia"}


def country_file(tag):
    government, extra, dated = COUNTRIES[tag]
    lines = ['government = %s' % government]
    if tag in PEOPLES:
        _, culture, religion, group = PEOPLES[tag]
        lines += ['primary_culture = %s' % culture, 'religion = %s' % religion, 'technology_group = %s' % group,
                  'capital = %d' % CAPITALS[tag]]
    if tag == "KAR":
        lines.append('add_accepted_culture = okhari')
    if tag == "BRN":
        lines.append('set_country_flag = "nordwald_held"')
    lines += extra
    for date in sorted(dated, key=lambda d: tuple(int(x) for x in d.split('.'))):
        lines.append('%s = {' % date)
        lines += ['\t' + line for line in dated[date]]
        lines.append('}')
    return lines


# Advisors: (name, type, skill, location, arrival, death).
ADVISORS = [
    ("Corwen Hale", "statesman", 3, 1, "1398.4.1", "1431.1.1"),
    ("Ilse Marten", "treasurer", 2, 7, "1410.6.6", "1449.9.9"),
    ("Bastien Roe", "trader", 4, 14, "1425.3.3", "1462.2.2"),
    ("Vasil Korin", "army_reformer", 2, 16, "1433.10.10", "1466.6.6"),
    ("Odda Wren", "naval_reformer", 3, 43, "1446.1.1", "1480.1.1"),
    ("Aurel Vane", "theologian", 5, 11, "1452.12.1", "1489.3.3"),
    ("Mira Solen", "natural_scientist", 3, 1, "1460.5.5", "1495.5.5"),
]


def advisors_file():
    lines = []
    for name, kind, skill, location, date, death in ADVISORS:
        lines += ['advisor = {', '\tname = "%s"' % name, '\ttype = %s' % kind, '\tskill = %d' % skill,
                  '\tlocation = %d' % location, '\tdate = %s' % date, '\tdeath_date = %s' % death, '}']
    return lines


# Relations between countries, by file: (kind, first, second, start, end or None). The first is the ally
# that made an alliance, the senior partner of a union, the overlord, the holder of a casus belli, the
# country whose merchants an open market lets in. A "guarantee" stands in the files too, which the
# history does not take.
DIPLOMACY = {
    "alliances": [
        ("alliance", "VAL", "KES", "1396.4.12", None),       # the old island alliance
        ("alliance", "HOL", "TAS", "1433.8.8", "1460.1.1"),  # Heinrich V's pact, lapsing after the start
        ("guarantee", "HOL", "SOL", "1400.1.1", None),
    ],
    "dynasties": [
        ("royal_marriage", "VAL", "TAS", "1429.1.1", None),  # Queen Matilde's match
        # Kestrel's king also wore Loranth's crown, allied as partners are, until South Kestrel joined
        # the island.
        ("union", "KES", "LOR", "1398.9.9", "1447.5.2"),
        ("alliance", "KES", "LOR", "1398.9.9", "1447.5.2"),
    ],
    "empire": [("vassal", "HOL", "BRN", "1388.3.3", None)],
    "claims": [("casus_belli", "HOL", "KAR", "1453.2.2", None)],   # Karvan's raids on the march
    "trade": [("open_market", "KAR", "MER", "1431.2.2", None),     # Merrow's market opened to the east
              ("trade_refusal", "KAR", "HOL", "1398.6.1", None)],  # Karvan closed to Holmgard's merchants
}


def diplomacy_file(relations):
    lines = []
    for kind, first, second, start, end in relations:
        lines += ['%s = {' % kind, '\tfirst = "%s"' % first, '\tsecond = "%s"' % second, '\tstart_date = %s' % start]
        if end:
            lines.append('\tend_date = %s' % end)
        lines.append('}')
    return lines


# Wars, by file: the name, then (date, changes) in date order; a change is ("add_attacker", tag) and the
# like, or ("battle", name, province, result, attacker side, defender side) with each side's units and
# its losses in per cent of them.
WARS = {
    # Valdoria and its island ally against Merrow, across the first bookmark.
    "calder_feud": ("The Calder Feud", [
        ("1399.7.1", [("add_attacker", "VAL"), ("add_attacker", "KES"), ("add_defender", "MER")]),
        ("1399.11.20", [("battle", "Calder", 29, "win", {"infantry": 7000, "cavalry": 1000, "losses": 9},
                         {"infantry": 5000, "losses": 22})]),
        ("1401.3.1", [("rem_attacker", "VAL"), ("rem_attacker", "KES"), ("rem_defender", "MER")]),
    ]),
    "march_war": ("The War of the Karvan March", [
        ("1421.4.2", [("add_attacker", "HOL"), ("add_defender", "KAR")]),
        ("1422.6.12", [("battle", "Dravik", 17, "win", {"infantry": 8000, "cavalry": 2000, "losses": 10},
                        {"infantry": 9000, "losses": 25})]),
        ("1423.9.3", [("battle", "Lisca", 15, "no", {"infantry": 6000, "artillery": 1000, "losses": 30},
                       {"infantry": 7000, "cavalry": 1000, "losses": 8})]),
        ("1424.8.1", [("rem_attacker", "HOL"), ("rem_defender", "KAR")]),
    ]),
    "steppe_war": ("The Steppe Raids", [
        ("1452.9.1", [("add_attacker", "OKH"), ("add_defender", "KAR")]),
        # The Primate of Sunseat calls the faithful against the raiders.
        ("1452.11.1", [("add_defender", "SOL")]),
        ("1453.2.10", [("battle", "Velsk", 19, "win", {"cavalry": 6000, "losses": 12},
                        {"infantry": 5000, "cavalry": 1000, "losses": 20})]),
        # After the default start date: a game that starts on it never sees this battle.
        ("1454.6.1", [("battle", "Orsk", 18, "no", {"cavalry": 7000, "losses": 18},
                       {"infantry": 8000, "losses": 6})]),
    ]),
}


def battle_side(key, side):
    lines = ['\t\t%s = {' % key]
    for unit in ("infantry", "cavalry", "artillery", "big_ship", "light_ship", "galley", "transport", "losses"):
        if unit in side:
            lines.append('\t\t\t%s = %d' % (unit, side[unit]))
    return lines + ['\t\t}']


def war_file(name, entries):
    lines = ['name = "%s"' % name]
    for date, changes in entries:
        lines.append('%s = {' % date)
        for change in changes:
            if change[0] == "battle":
                _, battle, location, result, attacker, defender = change
                lines += ['\tbattle = {', '\t\tname = "%s"' % battle, '\t\tlocation = %d' % location,
                          '\t\tresult = %s' % result]
                lines += battle_side("attacker", attacker) + battle_side("defender", defender) + ['\t}']
            else:
                lines.append('\t%s = "%s"' % change)
        lines.append('}')
    return lines


def write(path, lines):
    with open(path, "w", encoding="cp1252", newline="\r\n") as out:
        out.write("\n".join(lines) + "\n")


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    folder = sys.argv[1]
    for sub in ("Provinces", "Countries", "Advisors", "Diplomacy", "Wars"):
        os.makedirs(os.path.join(folder, sub), exist_ok=True)
    for pid, name in PROVINCE_NAMES.items():
        write(os.path.join(folder, "Provinces", "%d - %s.txt" % (pid, name)), province_file(pid))
    for tag in COUNTRIES:
        name = PEOPLES[tag][0] if tag in PEOPLES else COUNTRY_NAMES[tag]
        write(os.path.join(folder, "Countries", "%s - %s.txt" % (tag, name)), country_file(tag))
    write(os.path.join(folder, "Advisors", "advisors.txt"), advisors_file())
    for name, relations in DIPLOMACY.items():
        write(os.path.join(folder, "Diplomacy", "%s.txt" % name), diplomacy_file(relations))
    for name, (title, entries) in WARS.items():
        write(os.path.join(folder, "Wars", "%s.txt" % name), war_file(title, entries))


if __name__ == "__main__":
    main()
