/*
 * Runs one session against a plug-in library. configureBrowser resets the shared Browser and
 * copies the options into it. runSession then loads and starts the plug-in, makes a single
 * instance and hands each action to a Page, which drives the instance and writes one JSON line per
 * reply to `out`. The Browser singleton is shared state: its evaluate hook prints script
 * evaluations while the instance lives, and is cleared before the leak and misuse checks. The
 * teardown order matters: the instance is destroyed before the page releases its script object,
 * and the plug-in is shut down and unloaded before leaks are counted.
 */
#include "host/veilhost_session.h"

#include <unistd.h>

#include <climits>
#include <memory>

#include "coreservices/gestalt_seam.h"
#include "host/browser.h"
#include "host/instance.h"
#include "host/json_line.h"
#include "host/plugin.h"
#include "host/script_object.h"
#include "host/window_surface.h"

namespace veilhost {

namespace {

// The window size set before the first action, but only when no Window action appears anywhere in
// the list.
constexpr uint32_t kDefaultWidth = 300;
constexpr uint32_t kDefaultHeight = 30;

Answer answer(bool supported) { return supported ? Answer::Yes : Answer::No; }

// Starts from a reset Browser so nothing from an earlier session carries over. Each host drawing
// and event model is answered Yes or No from the options, while the user agent and system version
// change only when given.
void configureBrowser(const Options& o) {
  Browser& b = Browser::get();
  b.reset();
  if (o.userAgent) b.config().userAgent = *o.userAgent;
  b.config().coreAnimation = answer(o.hostModels.coreAnimation);
  b.config().coreGraphics = answer(o.hostModels.coreGraphics);
  b.config().carbon = answer(o.hostModels.carbon);
  b.config().cocoa = answer(o.hostModels.cocoa);
  if (o.osVersion) gestalt_seam::setSystemVersion((*o.osVersion)[0], (*o.osVersion)[1], (*o.osVersion)[2]);
}

// Plays the page's side of the actions on a live instance.
class Page {
 public:
  // The instance's delivered drawings paint into a surface the size of its
  // window, as on screen.
  Page(Instance& instance, std::ostream& out, std::ostream& err)
      : instance_(instance), out_(out), err_(err), surface_(WindowSurface::attachTo(instance)) {}

  // Set, Get and Call each print one JSON line with the result. The stream is flushed after every
  // action, so a reader sees each reply as soon as it is made.
  void apply(const Action& a) {
    switch (a.kind) {
      case Action::Kind::Window: instance_.setWindow(a.width, a.height); break;
      case Action::Kind::Set: out_ << jsonSetLine(a.name, object().setProperty(a.name, *a.value)) << '\n'; break;
      case Action::Kind::Get: out_ << jsonGetLine(a.name, object().getProperty(a.name)) << '\n'; break;
      case Action::Kind::Call: {
        std::vector<Value> args;
        // Call passes at most one argument: the action's value when it has one, otherwise none.
        if (a.value) args.push_back(*a.value);
        out_ << jsonCallLine(a.name, object().invoke(a.name, args)) << '\n';
        break;
      }
      case Action::Kind::Type: instance_.typeText(a.name); break;
      case Action::Kind::Key: instance_.press(*namedKey(a.name)); break;
      case Action::Kind::Focus: instance_.focus(true); break;
      case Action::Kind::Blur: instance_.focus(false); break;
      case Action::Kind::Click:
        lastX_ = a.x;
        // A click without y lands halfway down the window, for example at y 15 in the default
        // 300x30 window. The point is kept for a later Drag.
        lastY_ = a.hasY ? a.y : instance_.window().height / 2.0;
        instance_.mouseDown(lastX_, *lastY_);
        instance_.mouseUp(lastX_, *lastY_);
        break;
      case Action::Kind::Drag:
        // A drag starts where the last click or drag ended and moves along x only, at the same y.
        // Before any click it starts at x 0 and mid-height.
        if (!lastY_) lastY_ = instance_.window().height / 2.0;
        instance_.mouseDown(lastX_, *lastY_);
        instance_.mouseDragged(a.x, *lastY_);
        instance_.mouseUp(a.x, *lastY_);
        lastX_ = a.x;
        break;
      // Advance hands its milliseconds to the shared Browser rather than to the instance.
      case Action::Kind::Advance: Browser::get().advance(a.ms); break;
      case Action::Kind::Snapshot: takeSnapshot(a.name); break;
    }
    out_.flush();
  }

  // False when an action failed in a way the page cannot see (a snapshot
  // that could not be written).
  bool succeeded() const { return succeeded_; }

  // The page lets go of the object after the instance is gone, as a page
  // whose script still holds it would.
  void close() { object_.release(); }

 private:
  // The scriptable object is asked for only once, on the first Set, Get or Call, and reused after
  // that. A session without such actions never asks for it.
  ScriptObject& object() {
    if (!fetched_) {
      object_ = instance_.scriptableObject();
      fetched_ = true;
    }
    return object_;
  }

  void takeSnapshot(const std::string& file) {
    Snapshot shot = snapshot(instance_);
    // The JSON line is printed even when no image could be made or written. Its flag is false
    // then, because answer stays 0 without an image.
    out_ << jsonSnapshotLine(file, shot.answer != 0) << '\n';
    // A window too large for an image leaves shot.image null, which is reported and counted the
    // same way as a failed write.
    if (!shot.image || !cg_image::writePNG(shot.image.get(), file)) {
      err_ << "veilhost: could not write the snapshot " << file << " (window " << instance_.window().width << "x"
           << instance_.window().height << ")\n";
      succeeded_ = false;
    }
  }

  Instance& instance_;
  std::ostream& out_;
  std::ostream& err_;
  // Held so that the surface painted by the instance's delivered drawings lives at least as long
  // as the page.
  std::shared_ptr<WindowSurface> surface_;
  bool succeeded_ = true;
  ScriptObject object_;
  bool fetched_ = false;
  double lastX_ = 0;
  // Empty until the first click or drag, which tells Drag to fall back to mid-height.
  std::optional<double> lastY_;
};

bool hasWindowAction(const Options& o) {
  for (const Action& a : o.actions) {
    if (a.kind == Action::Kind::Window) return true;
  }
  return false;
}

}  // namespace

// Builds the path from the running program's own location, read through /proc/self/exe. For
// example, /opt/v/bin/veilhost gives /opt/v/bin/../lib/libveilfield.so. When the link cannot be
// read, it falls back to a path relative to the working directory.
std::string defaultPluginPath() {
  char self[PATH_MAX];
  // One byte is held back because readlink writes no terminating zero; the count n bounds the
  // string instead.
  ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
  if (n <= 0) return "../lib/libveilfield.so";
  std::string path(self, static_cast<std::size_t>(n));
  std::size_t slash = path.rfind('/');
  // A name without a slash gives an empty prefix, so the result then starts with /../lib.
  return path.substr(0, slash == std::string::npos ? 0 : slash) + "/../lib/libveilfield.so";
}

int runSession(const Options& options, std::ostream& out, std::ostream& err) {
  configureBrowser(options);
  Browser& browser = Browser::get();
  const std::string path = options.pluginPath.empty() ? defaultPluginPath() : options.pluginPath;

  std::string why;
  // Plugin::load fills `why` with the reason, which is printed when loading fails.
  std::unique_ptr<Plugin> plugin = Plugin::load(path, &why);
  if (!plugin) {
    err << "veilhost: " << why << '\n';
    return 1;
  }
  if (NPError e = plugin->start(); e != NPERR_NO_ERROR) {
    err << "veilhost: the plug-in failed to start (error " << e << ")\n";
    return 1;
  }
  // Without NPP_New no instance can be made, so the session ends with status 1 before any instance
  // exists.
  if (!plugin->offers(&NPPluginFuncs::newp)) {
    err << "veilhost: the plug-in's NP_GetEntryPoints left NPP_New unset; nothing to play\n";
    return 1;
  }
  // The hook captures `out` by reference. It is removed after shutdown, before runSession returns
  // and `out` may go away.
  browser.onEvaluate([&out](const Evaluation& e) { out << jsonEvaluateLine(e.script) << '\n'; });

  bool failed = false;
  InstanceOptions instanceOptions;
  instanceOptions.params = options.params;
  {
    // The instance and the page live in this block, so both are gone before the plug-in is shut
    // down.
    std::unique_ptr<Instance> instance = plugin->newInstance(instanceOptions);
    // The new-instance line is printed whether or not NPP_New succeeded.
    out << jsonNewLine(instance->newResult(), instance->drawingModel(), instance->eventModel()) << '\n';
    Page page(*instance, out, err);
    if (instance->alive()) {
      // A browser composites a Core Animation plug-in through its layer and
      // asks for it right after the instance is made.
      if (instance->drawingModel() == NPDrawingModelCoreAnimation) {
        void* layer = nullptr;
        instance->getValue(NPPVpluginCoreAnimationLayer, &layer);
      }
      if (!hasWindowAction(options)) instance->setWindow(kDefaultWidth, kDefaultHeight);
      for (const Action& a : options.actions) page.apply(a);
    } else if (!options.actions.empty()) {
      err << "veilhost: NPP_New answered " << instance->newResult() << "; the actions are skipped\n";
    }
    instance->destroy();
    page.close();
    if (!page.succeeded()) failed = true;
  }
  plugin->shutdown();
  plugin.reset();
  browser.onEvaluate(nullptr);
  out.flush();

  int status = failed ? 1 : 0;
  // Leaks and host-interface misuse are checked only after the plug-in is unloaded. Each kind
  // found sets the status to 1, on top of a failed snapshot.
  const LeakReport leaks = browser.leaks();
  if (leaks.any()) {
    err << "veilhost: leaked:\n" << leaks.describe();
    status = 1;
  }
  for (const std::string& p : browser.problems().all()) {
    err << "veilhost: host interface misuse: " << p << '\n';
    status = 1;
  }
  return status;
}

}  // namespace veilhost
