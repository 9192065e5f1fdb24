#!/bin/sh
# The bot over chapter 1's last mission and chapter 2's first, shopping between them: from the
# chapter's end screen it goes by MENU to the STORE, buys the best gun its coins pay for with
# the store's buttons, goes back and plays on with that gun drawn. The preference file then
# holds the gun as owned and the coins less its price.
# Usage: store_between_chapters.sh SABLEFRONT OUTDIR
game="$1"
out="$2"
mkdir -p "$out"
db="$out/prefs.db"
rm -f "$db"
fail() { echo "FAIL: $*"; exit 1; }
# 440 coins and chapter 1 played up to its last mission: the 60 it pays make exactly the
# sniper's 500 (the AK47's 300 would be affordable too, but is not the best).
sqlite3 "$db" "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL);
               INSERT INTO prefs VALUES('cash', 440), ('levelReached1', 4);" || fail "cannot write $db"
"$game" --bot --bot-shop --chapter 1 --level 5 --bot-missions 2 --seed 7 --bot-time-limit 150 \
    --prefs "$db" 2>"$out/stderr.txt" | grep '^{' >"$out/bot.jsonl" || fail "the bot did not finish"
cat "$out/bot.jsonl"
key() { sqlite3 "$db" "SELECT value FROM prefs WHERE key = '$1'"; }
[ "$(grep -c '"completed":true' "$out/bot.jsonl")" = 2 ] || fail "both missions were not completed"
grep -q '"store":\[{"category":"GunsBtn","item":5,"price":500}\]' "$out/bot.jsonl" || fail "the sniper alone was not bought"
[ "$(key weaponSelect5)" = 5 ] || fail "the sniper is not owned (weaponSelect5=$(key weaponSelect5))"
[ -z "$(key weaponSelect3)" ] || fail "the AK47 was bought as well"
# 440 + 60 (chapter 1's last mission) - 500 (the sniper) + 70 (chapter 2's first mission).
[ "$(key cash)" = 70 ] || fail "cash is $(key cash), not 70"
grep '"chapter":2' "$out/bot.jsonl" | grep -q '"weapon":"Gun5"' || fail "chapter 2 was not played with the sniper"
echo "ok"
