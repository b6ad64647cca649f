# SPDX-License-Identifier: GPL-3.0-or-later
# The Japanese translation is the source text itself: fills in every entry
# lupdate has just added to it. Called as: cmake -DTS=<velvamix_ja.ts> -P ...
file(READ "${TS}" text)
string(REGEX REPLACE "<source>([^<]*)</source>(\n *)<translation type=\"unfinished\"></translation>"
       "<source>\\1</source>\\2<translation>\\1</translation>" text "${text}")
file(WRITE "${TS}" "${text}")
