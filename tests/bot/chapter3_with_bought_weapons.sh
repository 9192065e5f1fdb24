#!/bin/sh
# Chapter 3 asks for bought weapons. The bot that shops plays chapter 2's last mission, goes
# by MENU to the STORE, buys with the store's buttons what its coins pay for (the shield pack
# and the grenade; it owns the AK47 from chapter 1 and the M4 is beyond its coins) and wins
# chapter 3's first mission with the AK47 drawn. Each other mission of chapter 3 it then wins
# on its own from a store holding the same: a death takes the shield pack away, so a death in
# one mission would otherwise decide the next. Last, it picks the gun for the distance.
# Usage: chapter3_with_bought_weapons.sh SABLEFRONT OUTDIR
game="$1"
out="$2"
mkdir -p "$out"
db="$out/prefs.db"
rm -f "$db"
fail() { echo "FAIL: $*"; exit 1; }
schema="CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL);"
# Where a player stands who bought the AK47 after chapter 1 and has played chapter 2 up to its
# last mission: 280 coins, and the 70 that mission pays make the 350 of a run from a fresh store.
sqlite3 "$db" "$schema INSERT INTO prefs VALUES('cash', 280), ('Chapters', 1), ('levelReached1', 4),
                                              ('levelReached2', 4), ('weaponSelect3', 3);" || fail "cannot write $db"
"$game" --bot --bot-shop --chapter 2 --level 5 --bot-missions 2 --seed 7 --bot-time-limit 100 \
    --prefs "$db" 2>"$out/stderr.txt" | grep '^{' >"$out/bot.jsonl" || fail "the bot did not finish"
grep -q '"store":\[{"category":"HealthBtn","item":3,"price":100},{"category":"EquipmentBtn","item":3,"price":60}\]' \
    "$out/bot.jsonl" || fail "the shield pack and the grenade were not bought"
for m in 2 3 4 5; do
    one="$out/mission$m.db"
    rm -f "$one"
    sqlite3 "$one" "$schema INSERT INTO prefs VALUES('weaponSelect3', 3), ('healthPack3', 3), ('grenate3', 3);" ||
        fail "cannot write $one"
    "$game" --bot --bot-shop --chapter 3 --level $m --seed 7 --bot-time-limit 100 --prefs "$one" 2>>"$out/stderr.txt" |
        grep '^{' >>"$out/bot.jsonl" || fail "the bot did not finish chapter 3 mission $m"
done
# The AK47 owned but no shield pack, and the mission set off with the shotgun in hand (no
# shopping, so nothing is drawn before the start): the bot draws the AK47 with the switch
# button for the marksmen beyond the shotgun's reach and wins in the time that the shotgun
# alone, whatever else is owned, does not.
switch="$out/switch.db"
rm -f "$switch"
sqlite3 "$switch" "$schema INSERT INTO prefs VALUES('weaponSelect3', 3);" || fail "cannot write $switch"
"$game" --bot --chapter 3 --level 2 --seed 7 --bot-time-limit 60 --prefs "$switch" 2>>"$out/stderr.txt" |
    grep '^{' >"$out/switch.jsonl" || fail "the bot did not finish with the shotgun in hand"
cat "$out/bot.jsonl" "$out/switch.jsonl"
grep -q '"completed":true' "$out/switch.jsonl" || fail "setting off with the shotgun, the AK47 was not drawn to win"
grep -q '"weapon":"Gun1"' "$out/switch.jsonl" || fail "the mission did not start with the shotgun in hand"
for m in 1 2 3 4 5; do
    line=$(grep "\"chapter\":3,.*\"level\":$m," "$out/bot.jsonl")
    echo "$line" | grep -q '"completed":true' || fail "chapter 3 mission $m was not won"
    echo "$line" | grep -q '"weapon":"Gun3"' || fail "chapter 3 mission $m was not played with the AK47"
done
echo "ok"
