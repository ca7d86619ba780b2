/*
 * Builds a Machine that points into this object, which must outlive it.
 */
#include "platform/fake/fake_machine.h"

Machine FakeMachine::machine() {
  return Machine{&files, &terminal, &printer, arguments,
                 [this]() { return date; }};
}
