// The play-script interpreter. Commands run between frames: tick() executes lines until
// one waits (wait, frames, the release half of a tap, the end of a hold), and each call
// that returns Running lets exactly one engine frame run.
#include "engine/runtime/ScriptRunner.hpp"

#include "engine/reflect/TypeRegistry.hpp"
#include "engine/runtime/Engine.hpp"
#include "engine/support/Log.hpp"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <cmath>
#include <fstream>
#include <sstream>
#include <string_view>

namespace eng {
namespace {

// The \r in the set drops the line ending that std::getline leaves from a CRLF script. A blank
// string gives an empty one.
std::string trim(std::string s) {
    auto b = s.find_first_not_of(" \t\r");
    if (b == std::string::npos) return {};
    auto e = s.find_last_not_of(" \t\r");
    return s.substr(b, e - b + 1);
}

// Strips one pair of quotes, and only when both ends have one. The size test keeps a lone quote
// character from counting as both ends.
std::string unquote(std::string s) {
    if (s.size() >= 2 && s.front() == '"' && s.back() == '"') return s.substr(1, s.size() - 2);
    return s;
}

/// Splits off the first word of s (s keeps the rest, trimmed).
std::string takeWord(std::string& s) {
    // A quoted word may hold spaces: from "Main Menu" true it takes Main Menu and leaves true.
    // Without a closing quote the text is split at the first blank like any other, and the quote
    // stays part of the word.
    s = trim(s);
    if (!s.empty() && s.front() == '"') {
        auto close = s.find('"', 1);
        if (close != std::string::npos) {
            std::string w = s.substr(1, close - 1);
            s = trim(s.substr(close + 1));
            return w;
        }
    }
    // With no blank left, sp is npos, so substr takes the whole string as the last word and s
    // becomes empty.
    auto sp = s.find_first_of(" \t");
    std::string w = s.substr(0, sp);
    s = sp == std::string::npos ? std::string() : trim(s.substr(sp));
    return w;
}

// The whole string must be a number: for 1.5s the end pointer stops at the s and the call fails.
// isfinite turns away inf, nan and values that overflow. out may be overwritten even on failure.
bool toNumber(const std::string& s, double& out) {
    if (s.empty()) return false;
    char* end = nullptr;
    out = std::strtod(s.c_str(), &end);
    return end && *end == '\0' && std::isfinite(out);
}

// Stricter than toNumber: from_chars accepts no leading blank or plus sign, and reports a value
// outside int as an error. For 12x the pointer stops at the x, so that fails too.
bool toInt(const std::string& s, int& out) {
    auto r = std::from_chars(s.data(), s.data() + s.size(), out);
    return r.ec == std::errc() && r.ptr == s.data() + s.size();
}

// Lists at most 12 paths to keep the failure message readable; a 13th object shows only as the
// dots.
std::string describeCandidates(const std::vector<GameObject*>& objs) {
    std::string out;
    for (std::size_t i = 0; i < objs.size() && i < 12; ++i) out += (i ? ", " : "") + objs[i]->path();
    if (objs.size() > 12) out += ", ...";
    return out;
}

std::vector<GameObject*> everyObject(Engine& e) {
    auto a = e.persistentScene().allObjects();
    auto b = e.scene().allObjects();
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

/// The string field "text" of the first component that has one (labels, 3-D text).
const std::string* textOf(GameObject& g) {
    for (auto& c : g.components()) {
        // A component without type information has no fields to look through.
        if (!c->type()) continue;
        // The type is compared before the cast, so a "text" field of another type is passed over
        // and the search goes on. The returned pointer refers into the component and is good only
        // while that component lives.
        if (auto* f = c->type()->fields.find("text"); f && f->type == typeid(std::string))
            return static_cast<const std::string*>(f->address(*c));
    }
    return nullptr;
}

/// True if one of g's components wires an event call that sends `command`, and it is not
/// switched off through an "interactable" flag.
bool sendsCommand(GameObject& g, const std::string& command) {
    for (auto& c : g.components()) {
        if (!c->type() || !c->enabled()) continue;
        // Both flags start afresh for each component, so one component's "interactable" does not
        // switch off the event of another on the same object.
        bool wires = false;
        bool interactable = true;
        for (auto& f : c->type()->fields.fields) {
            if (f.type == typeid(Event) && static_cast<const Event*>(f.address(*c))->sendsString(command)) wires = true;
            if (f.name == "interactable" && f.type == typeid(bool))
                interactable = *static_cast<const bool*>(f.address(*c));
        }
        // Decided after the field loop, since the "interactable" field may come after the event
        // field that matched.
        if (wires && interactable) return true;
    }
    return false;
}

/// True if one of g's components wires an event call straight to a method named `method`
/// (buttons that do not go through the command dispatcher), under the same flag.
bool callsMethod(GameObject& g, const std::string& method) {
    for (auto& c : g.components()) {
        if (!c->type() || !c->enabled()) continue;
        bool wires = false;
        bool interactable = true;
        for (auto& f : c->type()->fields.fields) {
            if (f.type == typeid(Event)) {
                // Only the method name is compared, not which object the call is aimed at.
                for (const PersistentCall& call : static_cast<const Event*>(f.address(*c))->calls)
                    if (call.method == method) wires = true;
            }
            if (f.name == "interactable" && f.type == typeid(bool))
                interactable = *static_cast<const bool*>(f.address(*c));
        }
        if (wires && interactable) return true;
    }
    return false;
}

std::string joined(const std::vector<std::string>& names) {
    std::string out;
    for (const std::string& n : names) out += (out.empty() ? "" : ", ") + n;
    return out;
}

using Op = ScriptRunner::Op;
using Command = ScriptRunner::Command;

// The name is a view, so a row must be built from text that outlives the table, as the string
// literals below do.
struct Word {
    std::string_view name;
    Op op;
};

// A new command is one row here, a case in readCommand and a case in execute.
constexpr std::array kCommands{
    Word{"wait", Op::Wait},   Word{"frames", Op::Frames},         Word{"tap", Op::Tap},
    Word{"press", Op::Press}, Word{"release", Op::Release},       Word{"key", Op::Key},
    Word{"hold", Op::Hold},   Word{"touch", Op::Touch},           Word{"autopilot", Op::Autopilot},
    Word{"focus", Op::Focus}, Word{"screenshot", Op::Screenshot}, Word{"dump", Op::Dump},
    Word{"pref", Op::Pref},
};

// What follows "expect".
constexpr std::array kExpectations{
    Word{"log", Op::ExpectLog},       Word{"nolog", Op::ExpectNoLog},         Word{"scene", Op::ExpectScene},
    Word{"state", Op::ExpectState},   Word{"menustate", Op::ExpectMenuState}, Word{"playing", Op::ExpectPlaying},
    Word{"active", Op::ExpectActive}, Word{"text", Op::ExpectText},           Word{"pref", Op::ExpectPref},
};

// The table is a parameter because "pref" stands in both: alone it means Op::Pref, after "expect"
// it means Op::ExpectPref. The match is exact and case-sensitive.
template <std::size_t N> std::optional<Op> opNamed(const std::array<Word, N>& table, std::string_view name) {
    for (const Word& w : table)
        if (w.name == name) return w.op;
    return std::nullopt;
}

/// The word of a command, or "expect WORD" for an expectation (for messages).
std::string nameOf(Op op) {
    for (const Word& w : kCommands)
        if (w.op == op) return std::string(w.name);
    for (const Word& w : kExpectations)
        if (w.op == op) return "expect " + std::string(w.name);
    return "?";
}

/// Reads one line's command and its arguments into c; what is wrong with it, or "".
std::string readCommand(Command& c, std::string rest) {
    // "expect" is not in kCommands, so op is empty for it until the second word has been looked up
    // in kExpectations.
    const std::string word = takeWord(rest);
    std::optional<Op> op = opNamed(kCommands, word);
    if (word == "expect") {
        const std::string what = takeWord(rest);
        op = opNamed(kExpectations, what);
        if (!op) return "unknown expectation \"" + what + "\"";
    } else if (!op) {
        return "unknown command \"" + word + "\"";
    }
    c.op = *op;
    const std::string usage = "usage: " + nameOf(c.op);
    // Sets the flag and tells whether the word was valid; for any word but "true" the flag is
    // false, so callers must check the result.
    auto trueOrFalse = [&](const std::string& s) {
        c.flag = s == "true";
        return s == "true" || s == "false";
    };
    switch (c.op) {
    case Op::Wait:
        if (!toNumber(rest, c.number) || c.number < 0 || c.number > 604800) // a week at most
            return "wait takes a number of seconds from 0 to 604800";
        break;
    case Op::Frames: {
        // Read as an int so that 2.5 is refused. A double holds any 32-bit int exactly, so the
        // cast back in execute loses nothing.
        int n = 0;
        if (!toInt(rest, n) || n < 0) return "frames takes a whole number";
        c.number = n;
        break;
    }
    case Op::Tap:
    case Op::Press:
    case Op::Release:
        // The target is the rest of the line, so a name with spaces needs no quotes here, unlike
        // in expectations, where another argument follows the name.
        c.target = unquote(rest);
        if (c.target.empty()) return word + " needs a TARGET";
        break;
    case Op::Key: {
        std::string k = takeWord(rest);
        std::string dir = takeWord(rest);
        // Checked while parsing, so a misspelt key stops the script before any command has run.
        if (keyFromName(k) == Key::Unknown) return "unknown key \"" + k + "\"";
        if ((dir != "down" && dir != "up") || !rest.empty()) return usage + " KEY down|up";
        c.text = k;
        c.flag = dir == "down";
        break;
    }
    case Op::Hold: {
        std::string k = takeWord(rest);
        if (keyFromName(k) == Key::Unknown) return "unknown key \"" + k + "\"";
        if (!toNumber(rest, c.number) || c.number < 0 || c.number > 604800) // a week at most, as wait
            return usage + " KEY SECONDS (0 to 604800)";
        c.text = k;
        break;
    }
    case Op::Touch: {
        // The declarators are initialised from left to right, so the four words are taken in the
        // order they stand on the line.
        std::string id = takeWord(rest), phase = takeWord(rest), xs = takeWord(rest), ys = takeWord(rest);
        if (!toInt(id, c.id) || (phase != "down" && phase != "move" && phase != "up") || !toNumber(xs, c.number) ||
            !toNumber(ys, c.number2) || !rest.empty())
            return usage + " ID down|move|up X Y (X and Y in 0..1)";
        c.text = phase;
        break;
    }
    case Op::Autopilot:
        if (rest != "on" && rest != "off") return usage + " on|off";
        c.flag = rest == "on";
        break;
    case Op::Focus:
        if (rest != "lost" && rest != "gained") return usage + " lost|gained";
        c.flag = rest == "gained";
        break;
    case Op::Screenshot:
        c.text = unquote(rest);
        if (rest.empty()) return usage + " FILE";
        break;
    case Op::Dump:
        if (rest != "prefs") return usage + " prefs";
        break;
    case Op::Pref: {
        const std::string prefUsage = usage + " set KEY int|string VALUE";
        if (takeWord(rest) != "set") return prefUsage;
        // The key is one word, quoted if it has spaces, and the value is whatever follows the
        // type.
        c.target = takeWord(rest);
        std::string type = takeWord(rest);
        if (c.target.empty() || (type != "int" && type != "string")) return prefUsage;
        c.flag = type == "int";
        c.text = unquote(rest);
        int v;
        // The number is only checked here. The value stays text, and the prefSet hook gets it
        // along with the flag that says it is an int.
        if (c.flag && !toInt(c.text, v)) return "pref set " + c.target + " int needs a 32-bit integer";
        break;
    }
    case Op::ExpectLog:
    case Op::ExpectNoLog:
        c.text = unquote(rest);
        // The test is on rest, not on the unquoted text, so a pair of quotes with nothing between
        // them is accepted.
        if (rest.empty()) return usage + " TEXT";
        break;
    case Op::ExpectScene:
    case Op::ExpectState:
        c.text = unquote(rest);
        if (rest.empty()) return usage + " NAME";
        break;
    case Op::ExpectMenuState:
        c.text = takeWord(rest);
        if (c.text.empty() || !rest.empty()) return usage + " STATE";
        break;
    case Op::ExpectPlaying:
        c.target = takeWord(rest);
        if (c.target.empty() || !trueOrFalse(rest)) return usage + " SOURCE true|false";
        break;
    case Op::ExpectActive:
        c.target = takeWord(rest);
        if (c.target.empty() || !trueOrFalse(rest)) return usage + " TARGET true|false";
        break;
    case Op::ExpectText:
    case Op::ExpectPref:
        c.target = takeWord(rest);
        if (c.target.empty()) return usage + (c.op == Op::ExpectText ? " TARGET TEXT" : " KEY VALUE");
        // The text may be missing: "expect text Label" then expects the label to be empty.
        c.text = unquote(rest);
        break;
    }
    return {};
}

} // namespace

// Returns nullptr for a file that cannot be opened as well as for a bad line; error may be null if
// the caller does not want the reason.
std::unique_ptr<ScriptRunner> ScriptRunner::load(const std::string& file, std::string* error) {
    std::ifstream in(file);
    if (!in) {
        if (error) *error = "cannot read script " + file;
        return nullptr;
    }
    std::stringstream ss;
    ss << in.rdbuf();
    return parse(ss.str(), error);
}

// Reads the whole script before anything runs. The first bad line discards the runner, so a script
// never starts and then stops on a syntax error.
std::unique_ptr<ScriptRunner> ScriptRunner::parse(const std::string& text, std::string* error) {
    auto r = std::make_unique<ScriptRunner>();
    std::istringstream in(text);
    std::string raw;
    int lineNo = 0;
    bool seenWait = false;
    while (std::getline(in, raw)) {
        // Counted before blank and comment lines are skipped, so the numbers in messages match the
        // file.
        ++lineNo;
        std::string rest = trim(raw);
        // A # starts a comment only as the first character of a line; further along it belongs to
        // the arguments.
        if (rest.empty() || rest.front() == '#') continue;
        Command c;
        c.line = lineNo;
        std::string problem = readCommand(c, rest);
        if (!problem.empty()) {
            if (error) *error = "script line " + std::to_string(lineNo) + ": " + problem;
            return nullptr;
        }
        // A hold closes the preamble just as wait and frames do. preambleEnd_ ends up one past the
        // last pref line before that point: for tap, pref, wait the pref has index 1, so
        // preambleEnd_ is 2.
        if (c.op == Op::Wait || c.op == Op::Frames || c.op == Op::Hold) seenWait = true;
        // The pref sets before the first wait seed the save before the first scene loads.
        if (c.op == Op::Pref && !seenWait) r->preambleEnd_ = r->commands_.size() + 1;
        r->commands_.push_back(std::move(c));
    }
    return r;
}

void ScriptRunner::applyPreamble() {
    // The range can also hold other commands, which are passed over and left for tick(). The hooks
    // must be set before this call, or nothing is applied. next_ does not move; execute skips
    // these prefs when it reaches them.
    for (std::size_t i = 0; i < preambleEnd_ && i < commands_.size(); ++i) {
        const Command& c = commands_[i];
        if (c.op == Op::Pref && hooks_.prefSet) hooks_.prefSet(c.target, c.flag, c.text);
    }
}

// Returns false so that callers can record the message and leave in one statement.
bool ScriptRunner::fail(const Command& c, const std::string& message) {
    failure_ = "script line " + std::to_string(c.line) + ": " + message;
    logError("{}", failure_);
    return false;
}

ScriptRunner::Status ScriptRunner::tick(Engine& e) {
    for (;;) {
        // The order of these checks makes a tap work. The press sets waitFrames_ to 1 and stores
        // the release in deferred_; this block lets one frame run; the next tick() calls the
        // release, which sets waitFrames_ to 1 again; the tick() after that goes on to the next
        // command.
        if (waitFrames_ > 0) {
            --waitFrames_;
            return Status::Running;
        }
        if (waitUntil_ >= 0.0) {
            // Unscaled time, so a wait still ends while the game's time scale is zero. The
            // tolerance absorbs rounding in the summed frame times. "wait 0" is over at once and
            // lets no frame run.
            if (e.time().unscaledTime + 1e-6 < waitUntil_) return Status::Running;
            waitUntil_ = -1.0;
        }
        if (deferred_) {
            // Taken out of the member before the call, then cleared explicitly because a
            // moved-from std::function has an unspecified state. Otherwise the same release could
            // run twice.
            auto d = std::move(deferred_);
            deferred_ = nullptr;
            if (!d()) return Status::Failed;
            continue;
        }
        // Tested after the waits and the deferred half, so a script ending in a tap or hold still
        // sends its release before it passes.
        if (next_ >= commands_.size()) return Status::Passed;
        // next_ moves on before the command runs; execute relies on that when it computes the
        // command's own index. It also means a failed line is not retried, so the caller must stop
        // at Failed.
        const Command& c = commands_[next_++];
        if (!execute(e, c)) return Status::Failed;
    }
}

// Finds the single object a TARGET names: by command or method for @NAME, by full path if it
// contains a slash, otherwise by name. No match or several matches fail the script and return
// nullptr, so callers just return false. The @ form looks at active objects only, whatever
// activeOnly says.
GameObject* ScriptRunner::resolveTarget(Engine& e, const Command& c, bool activeOnly) {
    const std::string& t = c.target;
    std::vector<GameObject*> all = everyObject(e);
    std::vector<GameObject*> hits;
    if (!t.empty() && t.front() == '@') {
        // A button that sends the dispatcher command NAME; failing that, one whose click
        // calls a method NAME.
        std::string command = t.substr(1);
        for (GameObject* g : all)
            if (g->activeInHierarchy() && sendsCommand(*g, command)) hits.push_back(g);
        if (hits.empty())
            for (GameObject* g : all)
                if (g->activeInHierarchy() && callsMethod(*g, command)) hits.push_back(g);
        if (hits.empty()) {
            fail(c, "expected an active button that sends \"" + command + "\" or calls " + command + ", found none");
            return nullptr;
        }
    } else if (t.find('/') != std::string::npos) {
        std::string_view wanted = t;
        // A leading slash is optional: /UI/Play and UI/Play find the same path, while /Play finds
        // a Play with no parent in its path.
        if (wanted.front() == '/') wanted.remove_prefix(1);
        for (GameObject* g : all)
            if (g->path() == wanted) hits.push_back(g);
    } else {
        for (GameObject* g : all)
            if (g->name() == t) hits.push_back(g);
    }
    // Active objects win only when there are several hits: of two named Play, one of them hidden,
    // the visible one is taken. If none is active the list stays whole, so the message below can
    // name them. A single inactive hit passes through, and callers that mind must check.
    if (activeOnly && hits.size() > 1) {
        std::vector<GameObject*> active;
        for (GameObject* g : hits)
            if (g->activeInHierarchy()) active.push_back(g);
        if (!active.empty()) hits = active;
    }
    if (hits.size() == 1) return hits.front();
    if (hits.empty()) {
        std::vector<GameObject*> similar;
        // Suggestions ignore case and accept containment either way round: "play" suggests
        // PlayButton, and "PlayButton2" suggests PlayButton.
        std::string lower = t;
        std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char ch) { return std::tolower(ch); });
        for (GameObject* g : all) {
            std::string n = g->name();
            std::transform(n.begin(), n.end(), n.begin(), [](unsigned char ch) { return std::tolower(ch); });
            if (n.find(lower) != std::string::npos || lower.find(n) != std::string::npos) similar.push_back(g);
        }
        fail(c, "expected an object \"" + t + "\", found none" +
                    (similar.empty() ? std::string() : " (candidates: " + describeCandidates(similar) + ")"));
        return nullptr;
    }
    // Several matches are an error rather than a pick of the first, which would make the script
    // depend on object order.
    fail(c,
         "expected one object \"" + t + "\", found " + std::to_string(hits.size()) + ": " + describeCandidates(hits));
    return nullptr;
}

void ScriptRunner::pointer(Engine& e, GameObject& g, bool down) {
    glm::vec2 p;
    // The first module that can place the object decides the point. The event is only queued, so
    // it takes effect when a later frame handles its input; hence the one-frame waits in execute.
    // Down and up share touch id 0, and each asks for the position anew, so the release follows an
    // object that moved.
    for (auto& m : e.modules()) {
        if (m->screenPointOf(g, p)) {
            if (down) e.input().queueTouchDown(0, p);
            else e.input().queueTouchUp(0, p);
            return;
        }
    }
    // Nothing can place it on screen: deliver the pointer straight to the object
    // (down with a tap on its collider, up with a click).
    PointerEvent ev;
    // References are gathered first because a handler may destroy components or change the list
    // being walked. Each is resolved and checked again right before its call.
    std::vector<Ref<Component>> comps;
    for (auto& c : g.components()) comps.emplace_back(c.get());
    for (auto& r : comps)
        if (Component* c = r.get(); c && c->isActiveAndEnabled()) down ? c->onPointerDown(ev) : c->onPointerUp(ev);
    // A second pass, so every component has had its onPointerDown or onPointerUp before the first
    // onTap or onPointerClick. One that was disabled in the first pass is left out here.
    for (auto& r : comps)
        if (Component* c = r.get(); c && c->isActiveAndEnabled()) down ? c->onTap() : c->onPointerClick(ev);
}

bool ScriptRunner::execute(Engine& e, const Command& c) {
    switch (c.op) {
    case Op::Wait: waitUntil_ = e.time().unscaledTime + c.number; break;
    case Op::Frames: waitFrames_ = static_cast<int>(c.number); break;
    case Op::Tap:
    case Op::Press:
    case Op::Release: {
        GameObject* g = resolveTarget(e, c, true);
        if (!g) return false;
        // Needed because resolveTarget returns a lone match even when it is inactive.
        if (!g->activeInHierarchy()) return fail(c, "expected \"" + c.target + "\" to be active, found it inactive");
        Ref<GameObject> ref(g);
        if (c.op == Op::Release) {
            pointer(e, *g, false);
            // One frame has to handle the queued release before the next command looks at its
            // effects.
            waitFrames_ = 1;
            return true;
        }
        pointer(e, *g, true);
        waitFrames_ = 1;
        if (c.op == Op::Tap) {
            // Runs in a later tick(), after a frame in which the press may have destroyed the
            // object; the Ref then yields null and no release is sent. The engine is captured by
            // reference and must still exist at that point.
            deferred_ = [this, &e, ref] {
                if (GameObject* obj = ref.get()) pointer(e, *obj, false);
                waitFrames_ = 1;
                return true;
            };
        }
        break;
    }
    // Sets no wait, so the next command runs in the same tick(): a key down followed directly by
    // its up is queued before the same frame. Put frames or wait between them, or use hold.
    case Op::Key: e.input().queueKey(keyFromName(c.text), c.flag); break;
    case Op::Hold: {
        Key k = keyFromName(c.text);
        e.input().queueKey(k, true);
        // tick() looks at waitUntil_ before deferred_, so the key goes up only after the time has
        // passed. No frame is waited for after that, and the next command runs in the same tick().
        waitUntil_ = e.time().unscaledTime + c.number;
        deferred_ = [&e, k] {
            e.input().queueKey(k, false);
            return true;
        };
        break;
    }
    case Op::Touch: {
        // Script coordinates are fractions of the screen: 0.5 0.25 on a screen of 800 by 600
        // becomes 400, 150.
        glm::vec2 p = glm::vec2(static_cast<float>(c.number), static_cast<float>(c.number2)) * e.input().screenSize();
        if (c.text == "down") e.input().queueTouchDown(c.id, p);
        else if (c.text == "move") e.input().queueTouchMove(c.id, p);
        else e.input().queueTouchUp(c.id, p);
        break;
    }
    case Op::Autopilot:
        if (hooks_.autopilot) hooks_.autopilot(c.flag);
        else logWarning("script line {}: autopilot is not available", c.line);
        break;
    case Op::Focus: e.setFocused(c.flag); break; // as the window reports it: lost or minimised, then back
    case Op::Screenshot:
        // Without the hook the command only warns, so the script can go on without graphics; a
        // hook that reports an error fails it.
        if (!hooks_.screenshot) {
            logWarning("script line {}: screenshots need graphics; none were opened", c.line);
        } else if (!hooks_.screenshot(c.text)) {
            return fail(c, "expected a screenshot written to " + c.text + ", found an error");
        }
        break;
    case Op::Dump: {
        std::string d = hooks_.prefDump ? hooks_.prefDump() : std::string("(no preference store)\n");
        // Goes to the log and, without the log's formatting, to standard output.
        logInfo("prefs:\n{}", d);
        fmt::print("{}", d);
        break;
    }
    case Op::Pref:
        // next_ is already past this command, so next_ - 1 is its own index. Lines below
        // preambleEnd_ belong to applyPreamble; setting them again here would overwrite what the
        // game has saved since. With preambleEnd_ at 2, index 1 is skipped and index 2 is applied.
        if (next_ - 1 >= preambleEnd_ && hooks_.prefSet) hooks_.prefSet(c.target, c.flag, c.text);
        break;
    case Op::ExpectLog:
    case Op::ExpectNoLog:
    case Op::ExpectScene:
    case Op::ExpectState:
    case Op::ExpectMenuState:
    case Op::ExpectPlaying:
    case Op::ExpectActive:
    case Op::ExpectText:
    case Op::ExpectPref: return expect(e, c);
    }
    return true;
}

bool ScriptRunner::expect(Engine& e, const Command& c) {
    switch (c.op) {
    case Op::ExpectLog: {
        std::size_t at = 0;
        if (!Log::contains(c.text, logCursor_, &at))
            return fail(c, "expected a log line containing \"" + c.text + "\", found none");
        // The next search starts after the matched line: a match at 41 moves the cursor to 42.
        // Expected lines must therefore appear in script order, and two equal expectations need
        // two log lines.
        logCursor_ = at + 1;
        break;
    }
    case Op::ExpectNoLog: {
        std::size_t at = 0;
        // Searches from the last line matched by "expect log" and leaves the cursor alone, so a
        // later "expect log" can still find the lines looked at here.
        if (Log::contains(c.text, logCursor_, &at)) {
            // Log positions count from the first line ever logged, while captured() may hold just
            // the latest ones. With 500 lines logged and 200 kept, base is 300, and position 350
            // is captured()[50].
            std::size_t base = Log::lineCount() - Log::captured().size();
            return fail(c, "expected no log line containing \"" + c.text + "\", found \"" + Log::captured()[at - base] +
                               "\"");
        }
        break;
    }
    case Op::ExpectScene:
        if (e.scene().name() != c.text)
            return fail(c, "expected scene \"" + c.text + "\", found \"" + e.scene().name() + "\"");
        break;
    case Op::ExpectState: {
        if (!hooks_.gameState) return fail(c, "expected a game state, found no game");
        std::string s = hooks_.gameState();
        if (s != c.text) return fail(c, "expected state " + c.text + ", found " + s);
        break;
    }
    case Op::ExpectMenuState: {
        if (!hooks_.menuState) return fail(c, "expected a menu state, found no game");
        const auto& known = hooks_.menuStates;
        // Checked before the current state is read, so that a misspelt name is reported as
        // unknown, with the valid ones listed, and not as a mere mismatch.
        if (!known.empty() && std::find(known.begin(), known.end(), c.text) == known.end())
            return fail(c,
                        "expected a menu state named " + c.text + ", found none (menu states: " + joined(known) + ")");
        std::string s = hooks_.menuState();
        if (s != c.text) return fail(c, "expected menu state " + c.text + ", found " + s);
        break;
    }
    case Op::ExpectPlaying: {
        const std::string want = c.flag ? "true" : "false";
        if (!hooks_.soundPlaying) return fail(c, "expected a sound manager, found no game");
        std::string missing;
        std::optional<bool> playing = hooks_.soundPlaying(c.target, &missing);
        // An empty optional means the source does not exist, which fails even when the script
        // expects false; a missing source does not count as a silent one.
        if (!playing)
            return fail(c, "expected " + c.target + " playing " + want + ", found " +
                               (missing.empty() ? "no such source" : missing));
        if (*playing != c.flag)
            return fail(c, "expected " + c.target + " playing " + want + ", found " + (*playing ? "true" : "false"));
        break;
    }
    case Op::ExpectActive: {
        // No preference for active objects here, as the inactive one may be what the script asks
        // about; several matches by name or path fail as ambiguous.
        GameObject* g = resolveTarget(e, c, false);
        if (!g) return false;
        if (g->activeInHierarchy() != c.flag)
            return fail(c, std::string("expected \"") + c.target + "\" active " + (c.flag ? "true" : "false") +
                               ", found " + (g->activeInHierarchy() ? "true" : "false"));
        break;
    }
    case Op::ExpectText: {
        // Prefers an active object among several, but unlike a tap it does not insist: the text of
        // a lone inactive object can be checked.
        GameObject* g = resolveTarget(e, c, true);
        if (!g) return false;
        const std::string* t = textOf(*g);
        if (!t) return fail(c, "expected a text on \"" + c.target + "\", found no text component");
        if (*t != c.text) return fail(c, "expected text \"" + c.text + "\", found \"" + *t + "\"");
        break;
    }
    case Op::ExpectPref: {
        if (!hooks_.prefGet) return fail(c, "expected a preference store, found none");
        auto v = hooks_.prefGet(c.target);
        if (!v) return fail(c, "expected pref " + c.target + " = " + c.text + ", found no such key");
        // Compared as text, so an int preference must be written just as the hook formats it.
        if (*v != c.text) return fail(c, "expected pref " + c.target + " = " + c.text + ", found " + *v);
        break;
    }
    default: break; // not an expectation: execute runs it
    }
    return true;
}

} // namespace eng
