/*
 * Binds the shell's symbol names to factories for their components; only the publisher link takes
 * a value from the settings.
 */
#include <memory>

#include "shell/app_shell.h"
#include "shell/book.h"
#include "shell/intro.h"
#include "shell/publisher_link.h"

namespace book {

void registerShell(platform::ComponentRegistry& registry, const BookSettings& settings) {
  registry.bind("AppShell", [](platform::Clip& clip) { return std::make_unique<AppShell>(clip); });
  registry.bind("Pellory1Vk43_1", [](platform::Clip& clip) { return std::make_unique<IntroScreen>(clip); });
  // The address is copied into the lambda, so the factory does not need the settings object after
  // this call.
  registry.bind("Pellory1Vk29_4", [address = settings.publisherAddress](platform::Clip& clip) {
    return std::make_unique<PublisherLink>(clip, address);
  });
}

}  // namespace book
