/*
 * Wraps the bundle found for the Carbon identifier.
 */
#include "platform/corefoundation/Carbon.h"

namespace Carbon {

rt::Ref<CoreFoundation::CFBundle> Bundle() {
  return CoreFoundation::CFBundle::NewCFBundleFromID("com.apple.Carbon");
}

}  // namespace Carbon
