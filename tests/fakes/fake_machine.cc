#include "fakes/fake_machine.h"

#include <utility>

Machine FakeMachine::machine() {
  return Machine{&files, &terminal, &printer, arguments, [this]() { return date; },
                 [](std::function<void()> body) { return std::thread(std::move(body)); },
                 &interruptions};
}
