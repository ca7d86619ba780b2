#ifndef ZUNDREL_HOST_WINDOWS_ENVIRONMENT_H_
#define ZUNDREL_HOST_WINDOWS_ENVIRONMENT_H_

#include <optional>
#include <string>

// A setting of the process's environment, in UTF-16; none when unset.
std::optional<std::wstring> EnvironmentValue(const wchar_t* name);

#endif  // ZUNDREL_HOST_WINDOWS_ENVIRONMENT_H_
