// The stand-ins' call logs (AppKit calls and key events, Carbon input-source
// calls, URL requests) are off unless a test turns them on. A test or fixture
// that reads them holds a RecordingScope: recording is on while it lives, and
// off, with the logs emptied, once it is gone.
#pragma once

#include "appkit/appkit_seam.h"
#include "carbon/carbon_seam.h"
#include "foundation/url_request_seam.h"

namespace testing_support {

class RecordingScope {
 public:
  RecordingScope() { setAll(true); }
  ~RecordingScope() { setAll(false); }
  RecordingScope(const RecordingScope&) = delete;
  RecordingScope& operator=(const RecordingScope&) = delete;

 private:
  static void setAll(bool on) {
    appkit_seam::setRecording(on);
    carbon_seam::setRecording(on);
    url_request_seam::setRecording(on);
  }
};

}  // namespace testing_support
