// Sowpits: the game on the terminal it is started in.
#include "game/driver.h"
#include "host/program.h"

int main() {
  return sowpits::runOnTerminal([](sowpits::Console& console) { sowpits::startGame(console); }, "sowpits");
}
