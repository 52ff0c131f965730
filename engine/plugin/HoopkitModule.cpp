/*
 * Registers the glAA drawing calls with the runtime as a module named Hoopkit. Each table entry
 * pairs a glAA function with the declaration that scripts see, and the constants are given as
 * declaration text. The module definition sizes both tables with std::size, so adding an entry
 * needs no count changed by hand.
 */
#include "engine/GlAA.h"
#include "engine/GlAATextures.h"
#include "engine/plugin/PluginClasses.h"

namespace {

// Each entry is built by memberMethod, so it carries PLUGIN_MEMBER_FLAGS. The runtime calls
// through the reinterpret-cast pointer, so each declaration's parameters must match its function's
// signature.
const PluginMethodDefinition functions[] = {
    memberMethod(&glAA::glAAInit, "glAAInit()"),
    memberMethod(&glAA::glAAExit, "glAAExit()"),
    memberMethod(&glAA::glAAGenerateAATex,
                 "glAAGenerateAATex(falloff as Single, id as Integer, alias as Single)"),
    memberMethod(&glAA::glAABegin, "glAABegin(mode as Integer)"),
    memberMethod(&glAA::glAAEnd, "glAAEnd()"),
    memberMethod(&glAA::glAAFlush, "glAAFlush()"),
    memberMethod(&glAA::glAAEnable, "glAAEnable(cap as Integer)"),
    memberMethod(&glAA::glAADisable, "glAADisable(cap as Integer)"),
    memberMethod(&glAA::glAAPointSize, "glAAPointSize(size as Single)"),
    memberMethod(&glAA::glAALineWidth, "glAALineWidth(width as Single)"),
    memberMethod(&glAA::glAALineStipple, "glAALineStipple(factor as Integer, pattern as Integer)"),
    memberMethod(&glAA::glAALineStipplePhase,
                 "glAALineStipplePhase(factor as Single, pattern as Integer, phase as Single)"),
    memberMethod(&glAA::glAAColor3f, "glAAColor3f(R as Single, G as Single, B as Single)"),
    memberMethod(&glAA::glAAColor4f,
                 "glAAColor4f(R as Single, G as Single, B as Single, A as Single)"),
    memberMethod(&glAA::glAAColor1ui, "glAAColor1ui(c as Integer)"),
    memberMethod(&glAA::glAAVertex2f, "glAAVertex2f(x as Single, y as Single)"),
};

const PluginConstantDefinition constants[] = {
    {"kglAA_phf = 32"},
    {"kglAA_VAR_size = 4096"},
    {"kglAA_VAR_bufs = 16"},
    {"kGLAA_VERTEX_ARRAY = &h851D"},
};

}  // namespace

// PluginEntry registers this module last and returns its result as the plug-in's answer.
PluginModuleDefinition HoopkitModule{
    PLUGIN_INTERFACE_VERSION, "Hoopkit", functions, std::size(functions), constants,
    std::size(constants),     nullptr,   0};
