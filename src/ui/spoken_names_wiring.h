// SPDX-License-Identifier: GPL-3.0-or-later
// The spoken names follow what a card table tells: its rounds, selections,
// pages and the clicks on its target's name. Wired here, so that neither
// knows the other.
#pragma once

class CardTable;
class SpokenNames;

void FollowTable(SpokenNames& names, const CardTable& table);
