#pragma once
// Identifiers of anchors: version-4-shaped UUID texts from a counter, so a session names its
// anchors the same way on every run of the same file. One generator per session; main thread.
#include <cstdint>
#include <string>

class ARUUIDGenerator
{
  public:
    // Upper-case "XXXXXXXX-XXXX-4XXX-YXXX-XXXXXXXXXXXX" (Y one of 8, 9, A, B), distinct for each
    // call of one generator.
    std::string Next();

  private:
    uint64_t m_Counter = 0;
};
