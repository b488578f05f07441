#pragma once

#include "backend/fake_backend.h"

// Logos of the demo's payment methods and banks, painted here so the demo
// fetches nothing from outside.
namespace fake::demo_pay_logos {

// The logo of the key `k` as a PNG; 404 for a key the demo does not know.
Reply answer(const RecordedRequest& request);

}  // namespace fake::demo_pay_logos
