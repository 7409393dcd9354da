// The text of the error a call throws, for tests of the one failure channel.
#pragma once

#include <string>

#include "core/error.h"

namespace vexa::test {

// The box text (what()) of the EVexaError `call` throws; "" when it throws none.
template <typename Call>
std::string ThrownText(Call&& call) {
  try {
    call();
  } catch (const EVexaError& e) {
    return e.what();
  }
  return {};
}

}  // namespace vexa::test
