#include "support/binary_runner.h"

#include <thread>

Env DefaultEnv(const Env& env) {
  Env settings{{"ZUNDREL_PRINTER", std::nullopt}};
#ifndef _WIN32
  settings.push_back({"PATH", "/nonexistent"});  // no lp: no printer unless set
#endif
  for (const auto& setting : env) {
    std::erase_if(settings, [&](const auto& s) { return s.first == setting.first; });
    settings.push_back(setting);
  }
  return settings;
}

BinaryResult RunZundrel(const std::string& dir, const std::vector<std::string>& args,
                        const Env& env) {
  ProcessLaunch launch;
  launch.program = ZUNDREL_BINARY;
  launch.args = args;
  launch.dir = dir;
  launch.env = DefaultEnv(env);
  ProcessResult r = RunProcess(launch);
  return {r.status, r.output};
}

ToolResult RunZundrelTool(const std::string& dir, const std::vector<std::string>& args,
                          const std::string& input, const Env& env) {
  ProcessLaunch launch;
  launch.program = ZUNDREL_BINARY;
  launch.args = args;
  launch.dir = dir;
  launch.env = DefaultEnv(env);
  launch.input = input;
  launch.split_error = true;
  ProcessResult r = RunProcess(launch);
  return {r.status, r.output, r.error};
}

bool WaitUntil(const std::function<bool()>& ready, std::chrono::milliseconds limit) {
  auto deadline = std::chrono::steady_clock::now() + limit;
  while (!ready()) {
    if (std::chrono::steady_clock::now() > deadline) return ready();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}
