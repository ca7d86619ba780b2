#include "host/windows/file_owner.h"

#include <windows.h>
#include <aclapi.h>

#include <vector>

namespace {

struct SecurityCalls {
  decltype(&::GetSecurityInfo) GetSecurityInfo;
  decltype(&::OpenProcessToken) OpenProcessToken;
  decltype(&::GetTokenInformation) GetTokenInformation;
  decltype(&::EqualSid) EqualSid;
  decltype(&::IsValidSid) IsValidSid;
  decltype(&::GetLengthSid) GetLengthSid;
};

template <typename Call>
bool Find(HMODULE library, const char* name, Call& call) {
  call = reinterpret_cast<Call>(reinterpret_cast<void*>(GetProcAddress(library, name)));
  return call != nullptr;
}

const SecurityCalls* Load() {
  HMODULE library = LoadLibraryExW(L"advapi32.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
  if (!library) return nullptr;
  static SecurityCalls calls;
  const bool complete = Find(library, "GetSecurityInfo", calls.GetSecurityInfo) &&
                        Find(library, "OpenProcessToken", calls.OpenProcessToken) &&
                        Find(library, "GetTokenInformation", calls.GetTokenInformation) &&
                        Find(library, "EqualSid", calls.EqualSid) &&
                        Find(library, "IsValidSid", calls.IsValidSid) &&
                        Find(library, "GetLengthSid", calls.GetLengthSid);
  return complete ? &calls : nullptr;
}

const SecurityCalls* Calls() {
  static const SecurityCalls* const calls = Load();
  return calls;
}

// The owner's SID, copied; empty where the file has no owner to tell.
std::vector<unsigned char> OwnerOf(const SecurityCalls& calls, HANDLE file) {
  PSID owner = nullptr;
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  std::vector<unsigned char> sid;
  if (calls.GetSecurityInfo(file, SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION, &owner, nullptr,
                            nullptr, nullptr, &descriptor) == ERROR_SUCCESS &&
      owner && calls.IsValidSid(owner)) {
    const DWORD length = calls.GetLengthSid(owner);
    sid.assign(static_cast<unsigned char*>(owner), static_cast<unsigned char*>(owner) + length);
  }
  if (descriptor) LocalFree(descriptor);
  return sid;
}

// A SID from the process token: its user (TokenUser) or the owner its new
// objects get (TokenOwner).
std::vector<unsigned char> TokenSid(const SecurityCalls& calls, TOKEN_INFORMATION_CLASS which) {
  HANDLE token = nullptr;
  std::vector<unsigned char> sid;
  if (!calls.OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token)) return sid;
  DWORD size = 0;
  calls.GetTokenInformation(token, which, nullptr, 0, &size);
  std::vector<unsigned char> info(size);
  if (size > 0 && calls.GetTokenInformation(token, which, info.data(), size, &size)) {
    // TOKEN_USER and TOKEN_OWNER both begin with the SID's pointer.
    PSID found = which == TokenUser ? reinterpret_cast<TOKEN_USER*>(info.data())->User.Sid
                                    : reinterpret_cast<TOKEN_OWNER*>(info.data())->Owner;
    if (found && calls.IsValidSid(found))
      sid.assign(static_cast<unsigned char*>(found),
                 static_cast<unsigned char*>(found) + calls.GetLengthSid(found));
  }
  CloseHandle(token);
  return sid;
}

}  // namespace

bool OwnedByUsOrLike(void* file, void* like) {
  const SecurityCalls* calls = Calls();
  if (!calls) return false;
  std::vector<unsigned char> owner = OwnerOf(*calls, file);
  if (owner.empty()) return true;  // no owners on this disk
  for (std::vector<unsigned char> ours :
       {TokenSid(*calls, TokenUser), TokenSid(*calls, TokenOwner),
        like ? OwnerOf(*calls, like) : std::vector<unsigned char>()})
    if (!ours.empty() && calls->EqualSid(owner.data(), ours.data())) return true;
  return false;
}
