#pragma once

namespace brakka {

struct Game;

void build_melee(Game& g);  // MELEE and MELEE_ORDER
void do_melee_attack(Game& g, double dx, double dy);
void update_melee(Game& g, double dt);
double ang_diff(double a, double b);

}  // namespace brakka
