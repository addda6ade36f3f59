#pragma once

namespace Module1 {

// The register could not be reached: asks the student whether to try again.
bool askToRetry();

// As askToRetry, but No ends the program at once.
void askToRetryOrEnd();

} // namespace Module1
