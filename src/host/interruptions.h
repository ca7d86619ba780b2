#ifndef ZUNDREL_HOST_INTERRUPTIONS_H_
#define ZUNDREL_HOST_INTERRUPTIONS_H_

#include <string>

// The host's requests to end the program early (Ctrl-C, a hang-up, a
// polite kill). Held back while a step runs that must not be cut short;
// once released, a request that came meanwhile ends the program as it
// would have at once.
class Interruptions {
 public:
  virtual ~Interruptions() = default;
  virtual void Hold() = 0;
  virtual void Release() = 0;
  // A file the program is making (tool mode's work files): removed should
  // a request end the program before Forget. Paths up to 4,095 bytes; a
  // few dozen at once.
  virtual void RemoveIfEnded(const std::string& path) { (void)path; }
  virtual void Forget(const std::string& path) { (void)path; }
};

// Where there is nobody to hold them back.
class NoInterruptions : public Interruptions {
 public:
  void Hold() override {}
  void Release() override {}
};

// Holds them for as long as it lives.
class HeldInterruptions {
 public:
  explicit HeldInterruptions(Interruptions& interruptions) : interruptions_(interruptions) {
    interruptions_.Hold();
  }
  ~HeldInterruptions() { interruptions_.Release(); }
  HeldInterruptions(const HeldInterruptions&) = delete;
  HeldInterruptions& operator=(const HeldInterruptions&) = delete;

 private:
  Interruptions& interruptions_;
};

#endif  // ZUNDREL_HOST_INTERRUPTIONS_H_
