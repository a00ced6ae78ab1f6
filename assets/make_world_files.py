#!/usr/bin/env python3
"""Writes the world model's data files: the class file client.MAL (every
class of object the client knows, with its category, speeds, mesh, sounds and
physical material), the furniture file furniture_loader.m3fnl (where the
furniture of the ten island types stands) and the physical-material table
Binaries/mattrans.m4bin. Run from anywhere; the files land in assets/.
The game-server stand-in serves the same class file."""

import math
import os
import struct

from make_meshes import STATIC

HERE = os.path.dirname(os.path.abspath(__file__))

VEHICLE, BUILDING, WEAPON, RELIC, NATURE, COMPONENT = 1, 2, 3, 4, 5, 6

# Physical materials: id, name, tag, permeable, friction along, across, restitution.
MATERIALS = [
    (0, "Turf", "grass", 0, 0.6, 0.7, 0.25),
    (1, "Bare rock", "rock", 0, 0.9, 0.9, 0.35),
    (2, "Loose sand", "sand", 0, 0.7, 0.8, 0.1),
    (3, "Packed snow", "snow", 0, 0.3, 0.4, 0.15),
    (4, "Open water", "water", 1, 0.2, 0.3, 0.0),
    (5, "Riveted metal", "metal", 0, 0.4, 0.5, 0.6),
    (6, "Timber", "wood", 0, 0.5, 0.6, 0.45),
    (7, "Sea ice", "ice", 0, 0.05, 0.1, 0.3),
    (8, "Tidal mud", "mud", 0, 0.95, 0.95, 0.05),
    (9, "Rubber pad", "rubber", 0, 1.0, 1.0, 0.9),
]
# The landscape files name grass, rock, sand and snow; their ids also pick the
# landscape materials of client_dm.mlf, so those four keep ids 0 to 3.
MID = {tag: mid for mid, _, tag, *_ in MATERIALS}

# A class names its mesh by number; the asset scripts draw only some of them
# (client_dm.mlf). Each kind keeps a mesh only when it is one drawn for that
# kind, else it takes its kind's stand-in: vessels sail as the boat, buildings
# stand as the hut, loose objects lie as the crate.
VESSEL_MESHES = {2, 3, 67}
BUILDING_MESHES = {0, 1, 5, 55, 57, 58, 84, 151, 152}
OBJECT_MESHES = {4, 26, 55, 56, 57, 58, 59, 67, 68}
BOAT_MESH, HUT_MESH, CRATE_MESH = 3, 0, 26
assert VESSEL_MESHES | BUILDING_MESHES | OBJECT_MESHES <= {number for number, *_ in STATIC}


def drawn(mesh, meshes, stand_in):
    return mesh if mesh in meshes else stand_in


# Mobile vehicles move 0.1 to 0.4 units a step; speeds are float key 5.
# (id, name, description, category, float keys, int keys, capacities)
def vehicle(speed, mesh, fuel=0, consumption=0.05, capacity=400.0, armour=100.0, sub_kind=None, material="metal"):
    floats = {5: speed, 6: 0.6, 7: 0.85, 8: speed / 4.0, 10: armour, 12: 1.0, 27: consumption, 35: 0.4,
              30: 12.0, 50: 1500.0, 41: 600.0}
    ints = {11: drawn(mesh, VESSEL_MESHES, BOAT_MESH), 26: fuel, 28: 60, 29: 61, 31: MID[material], 40: 62}
    if sub_kind is not None:
        ints[14] = sub_kind
    caps = {0: capacity / 4, fuel: capacity, 5: 50.0}
    return floats, ints, caps


def building(mesh, armour=500.0, material="rock", idle=64):
    ints = {11: drawn(mesh, BUILDING_MESHES, HUT_MESH), 29: idle, 31: MID[material], 37: 2}
    return {10: armour, 12: 1.0, 30: 20.0, 50: 2000.0}, ints, {}


def plain(mesh, material="rock", armour=10.0):
    return {10: armour, 12: 1.0}, {11: drawn(mesh, OBJECT_MESHES, CRATE_MESH), 31: MID[material]}, {}


CLASSES = [
    (5, "Dawn Skiff", "A light two-hull runabout with twin wake lamps.", VEHICLE, vehicle(0.30, 5)),
    (6, "Reed Barge", "A flat barge that hauls timber between islands.", VEHICLE, vehicle(0.12, 6, capacity=900.0)),
    (7, "Salt Barge", "A flat barge built for salt and stone.", VEHICLE, vehicle(0.12, 7, capacity=900.0)),
    (8, "Coal Barge", "A soot-black barge for coal.", VEHICLE, vehicle(0.11, 8, capacity=900.0)),
    (9, "Water Barge", "A tank barge that carries fresh water.", VEHICLE, vehicle(0.11, 9, capacity=900.0)),
    (11, "Gull Cutter", "A fast patrol cutter.", VEHICLE, vehicle(0.36, 11)),
    (12, "Heron Cutter", "A long-range patrol cutter.", VEHICLE, vehicle(0.33, 12)),
    (15, "Settler Ark", "Carries a first crew to an unclaimed island.", VEHICLE, vehicle(0.10, 15)),
    (20, "Tern Scout", "A small steered scout.", VEHICLE, vehicle(0.25, 20, sub_kind=0)),
    (21, "Osprey Lancer", "A steered escort.", VEHICLE, vehicle(0.22, 21, sub_kind=1)),
    (22, "Albatross Hauler", "A steered heavy hauler.", VEHICLE, vehicle(0.18, 22, sub_kind=2)),
    (27, "Lantern Tug", "A harbour tug with signal lanterns fore and aft.", VEHICLE, vehicle(0.16, 27)),
    (30, "Iron Shot", "A shot fired from an island battery.", WEAPON, plain(30, material="metal")),
    (31, "Drift Mine", "A moored mine that waits for a hull.", WEAPON, plain(57, material="metal")),
    (38, "Dredger", "A dredger that lifts sand from the shallows.", VEHICLE, vehicle(0.09, 38)),
    (40, "Shore Party", "A landing crew with lanterns, spades and a longboat.", VEHICLE,
     vehicle(0.08, 67, material="wood")),
    (41, "Picket Boat", "A rowed boat that keeps watch off the harbour at night.", VEHICLE, vehicle(0.26, 41)),
    (42, "Bumboat", "A little boat that sells stores to ships at anchor.", VEHICLE, vehicle(0.15, 42)),
    # The hunting mode's three: the hunter the player walks as, the rifle he
    # carries (its server value 0 counts the shots fired) and the mount that
    # carries him. The player sees through the hunter's eyes, so any upright
    # mesh does for him.
    (43, "Hunter", "A hunter on foot with a keen eye.", VEHICLE, vehicle(0.10, 67, material="wood")),
    (44, "Hunting Rifle", "A scoped rifle that holds five shots.", WEAPON, plain(68, material="metal")),
    (45, "War Cart", "A light cart drawn by a marsh pony; a hunter rides on its bed.", VEHICLE,
     vehicle(0.20, 2, armour=150.0, material="wood")),
    (50, "Windmill", "Grinds grain while the wind blows.", BUILDING, building(50)),
    (51, "Smelter", "Turns ore into metal.", BUILDING, building(51)),
    (52, "Shipyard", "Slipways where hulls of every size are built.", BUILDING, building(52)),
    (57, "Signal Mast", "Lets an island speak with far places.", BUILDING, building(58)),
    (58, "Cistern", "Stores rain water.", BUILDING, building(152)),
    (62, "Beacon Fire", "A watch fire that is lit on a signal.", BUILDING, building(84)),
    (63, "Foundry", "Casts hulls and fittings.", BUILDING, building(63)),
    (64, "Kiln", "Fires clay and lime.", BUILDING, building(64)),
    (65, "Salt Pan", "Boils sea water down to salt.", BUILDING, building(65)),
    (66, "Sawmill", "Cuts logs into planks.", BUILDING, building(66)),
    (74, "Steam Pinnace", "A small pinnace with a tall funnel.", VEHICLE, vehicle(0.28, 74)),
    (80, "Tide Gate", "A stone gate that opens a path through the tides.", BUILDING, building(80, idle=65)),
    (91, "Wandering Lantern", "A drifting light that nobody owns for long.", RELIC, plain(68)),
    (95, "Chimney Stack", "A tall brick chimney.", COMPONENT, plain(95)),
    (96, "Bell Tower", "A tower with a harbour bell.", COMPONENT, plain(96)),
    (97, "Pump House", "Pumps water to the upper town.", BUILDING, building(152)),
    (98, "Storm Cutter", "A heavy cutter for rough water.", VEHICLE, vehicle(0.30, 98)),
    (100, "Twin Paddler", "An armed paddle steamer that builds war craft and forts.", VEHICLE,
     vehicle(0.20, 100)),
    (110, "Old Pine", "A wind-bent pine tree.", NATURE, plain(4, material="wood")),
    (111, "Glass Dome", "A glasshouse for tender plants.", COMPONENT, plain(111)),
    (118, "Forge", "A smith's forge.", COMPONENT, plain(118)),
    (119, "Dovecote", "Keeps message pigeons.", COMPONENT, plain(119)),
    (122, "Fountain", "A fountain in the market square.", BUILDING, building(122)),
    (126, "Water Wheel", "A wheel turned by a mill race.", COMPONENT, plain(126)),
    (127, "Sunken Bell", "An ancient bronze bell raised from the deep.", RELIC, plain(127, material="metal")),
    # The rest of what the class list's groups name, so that none of its rows
    # reads as an unknown object.
    (54, "Powder Magazine", "Keeps the island guard's powder dry and under lock.", BUILDING, building(54)),
    (55, "Boathouse", "Shelters small craft out of the weather.", BUILDING, building(55)),
    (56, "Watchtower", "Looks far out over the water.", BUILDING, building(1)),
    (59, "Rope Walk", "A long shed where ropes are twisted.", BUILDING, building(59)),
    (60, "Redoubt", "An earthwork fort that covers the landing beach.", BUILDING, building(60)),
    (61, "Harbour Crane", "Swings cargo between quay and hold.", BUILDING, building(61)),
    (68, "Armoury", "Keeps the muskets, pikes and cutlasses of the island guard.", BUILDING, building(68)),
    (69, "Net Loft", "Dries and mends the fishing nets.", BUILDING, building(69)),
    (92, "Counting House", "Where the island's trade is reckoned.", BUILDING, building(92)),
    (93, "Signal Tower", "Passes flag signals from island to island.", BUILDING, building(1)),
    (128, "Sea Wall", "Breaks the waves before they reach the quay.", BUILDING, building(5)),
    (26, "Pilot Gig", "A rowed gig that guides ships into harbour.", VEHICLE, vehicle(0.24, 26)),
    (28, "Supply Coaster", "A small coaster that keeps the outposts stocked.", VEHICLE, vehicle(0.14, 28)),
    (29, "Mail Packet", "A quick packet boat for letters and passengers.", VEHICLE, vehicle(0.32, 29)),
    (34, "Fire Pot", "A clay pot of burning pitch thrown onto an enemy deck.", WEAPON, plain(34)),
    (39, "Lighter", "A flat boat that unloads ships at anchor.", VEHICLE, vehicle(0.12, 39)),
    (46, "Survey Sloop", "Sounds the depths and charts the shoals.", VEHICLE, vehicle(0.22, 46)),
    (47, "Fishing Smack", "Brings in the catch from the banks.", VEHICLE, vehicle(0.18, 47)),
    (84, "Ferry", "Carries crews between neighbouring islands.", VEHICLE, vehicle(0.16, 84)),
    (85, "Salvage Tender", "Raises what the sea has taken.", VEHICLE, vehicle(0.13, 85)),
    (23, "Guard Boat", "Patrols the harbour mouth.", VEHICLE, vehicle(0.26, 23)),
    (24, "Gun Raft", "A moored raft with a heavy gun.", VEHICLE, vehicle(0.05, 24)),
    (25, "Fire Ship", "Drifts burning into an enemy fleet.", VEHICLE, vehicle(0.20, 25)),
    (32, "Boom Chain", "Closes a channel to passing hulls.", WEAPON, plain(32, material="metal")),
    (35, "Shore Battery", "Guns dug into the headland.", BUILDING, building(35)),
    (37, "Rocket Frame", "Throws signal rockets and worse.", WEAPON, plain(37, material="metal")),
    (67, "Harpoon Gun", "A swivel gun that fires a barbed line.", WEAPON, plain(67, material="metal")),
    (101, "Torpedo Boat", "A fast boat with a spar torpedo.", VEHICLE, vehicle(0.34, 101)),
    (125, "Watch Hulk", "An old hull moored as a guard post.", VEHICLE, vehicle(0.02, 125)),
    (129, "Flag Ship", "Leads the fleet and carries its admiral.", VEHICLE, vehicle(0.20, 129)),
    (33, "Chain Shot", "Two half-balls on a chain that cut through rigging.", WEAPON, plain(33, material="metal")),
    (81, "Sluice Gate", "Lets the tide in and out of the salt pans.", BUILDING, building(81, idle=65)),
    (82, "Floodgate", "Holds back the spring tides from the low fields.", BUILDING, building(82)),
    (83, "Rock Gate", "A gateway of rock worn through by the sea.", NATURE, plain(56)),
    (124, "Old Wreck", "A wreck that still holds a captain's chest.", RELIC, plain(124, material="wood")),
    # What the paddler builds besides.
    (109, "Palisade", "A stockade of sharpened stakes around a landing.", BUILDING, building(5)),
    (112, "Sail Loft", "A long loft where sails are cut and stitched.", BUILDING, building(112)),
    (113, "Mortar Pit", "A sunken pit whose mortar lobs shells over the walls.", BUILDING, building(113)),
    (114, "Ram Bireme", "An oared bireme with an iron ram at its bow.", VEHICLE, vehicle(0.24, 114)),
    (115, "Bomb Vessel", "A stout vessel that carries a heavy mortar.", VEHICLE, vehicle(0.17, 115)),
    (117, "Carronade", "A short, heavy gun for close work.", WEAPON, plain(117, material="metal")),
    (120, "Marine Company", "Soldiers trained to fight at sea and on the beach.", VEHICLE,
     vehicle(0.08, 67, material="wood")),
    (121, "Gun Tower", "A round stone tower with a gun on its roof.", BUILDING, building(1)),
    (123, "Powder Keg", "A keg of powder with a slow match.", WEAPON, plain(123, material="wood")),
]
CLASS_COUNT = 130

# What the Eighth House catalogue sells (its classes keep their mesh and
# kind above): prices in crystal moss, float key 53, and 54 for the heavy
# transport's alternate price; where a class has none the catalogue keeps its
# own. The game-server stand-in charges the same.
CATALOGUE_PRICES = {29: {53: 19.5}, 26: {54: 33.0}, 84: {53: 40.0}, 38: {53: 22.0}}
# The catalogue's vessels state their holds in kilograms, as its
# detail lines read them, with the fuel rate scaled alike so that the
# range stays what it was.
CATALOGUE_VESSELS = {26, 28, 29, 38, 39, 46, 84, 85, 101}
# The server reports cargo in kilograms: the tug the local realm loads with
# cargo states its hold alike, or a hold reads as full at once (the coaster
# beside it is a catalogue vessel).
CARGO_VESSELS = {27}
KILOGRAMS = 1000.0

# What a builder's construction panel shows for the classes it offers: the
# costs in kilograms of wood, metal and stone (float keys 20, 21, 22) and the
# build time in seconds (integer key 23), by kind.
BUILDABLE = {51, 57, 58, 52, 55, 54, 60, 93, 62, 29, 95, 59, 92, 128, 65, 97, 66, 69, 68, 43, 96, 21, 20, 129,
             23, 24, 25, 45, 31, 32, 26, 27, 28, 30, 33, 34, 47, 85, 40, 38, 39, 42, 41, 125, 111, 126, 119,
             112, 114, 120, 115, 113, 117, 121, 109, 118, 123}
BUILD_BY_KIND = {VEHICLE: ((6000.0, 2500.0, 0.0), 240), BUILDING: ((4000.0, 1000.0, 8000.0), 420)}
BUILD_OTHER = ((1500.0, 500.0, 500.0), 120)


def buildable_entry(entry):
    class_id, name, description, category, (floats, ints, caps) = entry
    if class_id not in BUILDABLE:
        return entry
    costs, seconds = BUILD_BY_KIND.get(category, BUILD_OTHER)
    floats = {**floats, 20: costs[0], 21: costs[1], 22: costs[2]}
    ints = {**ints, 23: seconds}
    return class_id, name, description, category, (floats, ints, caps)


def catalogue_entry(entry):
    class_id, name, description, category, (floats, ints, caps) = entry
    floats = {**floats, **CATALOGUE_PRICES.get(class_id, {})}
    if class_id in CATALOGUE_VESSELS | CARGO_VESSELS:
        caps = {slot: value * KILOGRAMS for slot, value in caps.items()}
        floats[27] = floats[27] * KILOGRAMS
    return class_id, name, description, category, (floats, ints, caps)


MAL_HEADER = 88
MAL_RECORD = 948


def text(value, size):
    data = value.encode("cp1252")[: size - 1]
    return data + b"\0" * (size - len(data))


def class_record(entry):
    class_id, name, description, category, (floats, ints, caps) = entry
    record = bytearray(MAL_RECORD)
    record[0] = 1
    record[12:77] = text(name, 65)
    record[77:142] = text(description, 65)
    record[142:272] = text("Built by the island guilds.", 130)
    struct.pack_into("<i", record, 272, category)
    for i, (key, value) in enumerate(sorted(floats.items())[:30]):
        struct.pack_into("<i", record, 280 + 4 * i, key)
        struct.pack_into("<f", record, 404 + 4 * i, value)
    for i, (key, value) in enumerate(sorted(ints.items())[:30]):
        struct.pack_into("<i", record, 524 + 4 * i, key)
        struct.pack_into("<i", record, 648 + 4 * i, value)
    for slot, value in caps.items():
        struct.pack_into("<B3xf", record, 768 + 8 * slot, 1, value)
    return bytes(record)


def write_classes(path):
    header = bytearray(MAL_HEADER)
    struct.pack_into("<4siii", header, 0, b"_MAL", 4, 0, 1)
    struct.pack_into("<i", header, 40, CLASS_COUNT)
    struct.pack_into("<4s", header, 84, b"_END")
    records = [bytes(MAL_RECORD)] * CLASS_COUNT
    for entry in CLASSES:
        records[entry[0]] = class_record(catalogue_entry(buildable_entry(entry)))
    with open(path, "wb") as out:
        out.write(bytes(header))
        for record in records:
            out.write(record)


def write_materials(path):
    header = bytearray(84)
    struct.pack_into("<i", header, 0, 1)
    struct.pack_into("<i", header, 16, len(MATERIALS))
    with open(path, "wb") as out:
        out.write(bytes(header))
        for mid, name, tag, permeable, along, across, restitution in MATERIALS:
            out.write(struct.pack("<i", mid) + text(name, 64) + text(tag, 64))
            out.write(struct.pack("<fB3xfff", -1.0, permeable, along, across, restitution))


def write_furniture(path):
    lines = ["// Furniture places of the ten island types: x, y, z from the island's centre.", ""]
    for island_type in range(1, 11):
        lines.append("I-%d" % island_type)
        radius = 14.0 + 3.0 * island_type
        for slot in range(10):
            angle = 2.0 * math.pi * slot / 10.0 + island_type * 0.3
            ring = radius if slot % 2 == 0 else radius * 0.55
            x = round(ring * math.cos(angle), 2)
            y = round(ring * math.sin(angle), 2)
            z = round(-1.5 - 0.25 * (slot % 3), 2)
            lines.append("Slot place:%d,%s,%s,%s" % (slot, x, y, z))
        lines.append("")
    with open(path, "w", newline="\r\n") as out:
        out.write("\n".join(lines))


def main():
    os.makedirs(os.path.join(HERE, "Binaries"), exist_ok=True)
    write_classes(os.path.join(HERE, "client.MAL"))
    write_materials(os.path.join(HERE, "Binaries", "mattrans.m4bin"))
    write_furniture(os.path.join(HERE, "furniture_loader.m3fnl"))


if __name__ == "__main__":
    main()
