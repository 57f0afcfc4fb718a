// What a frame of the browser build costs in headless Chromium (SwiftShader, no GPU), without
// the display's pacing: Chromium runs with vsync and its frame-rate limit off, and every
// animation frame of the page is followed by reading one pixel back, so a frame's interval is the time
// the page, the wasm and the GPU process need for it, and no frame is queued behind another.
//
//   node --experimental-websocket bench/web/frames.mjs BUILD_WEB_DIR [options]
//     --rounds N        the frame/floor pairs and the whole digs N times each, interleaved (default 2)
//     --only LIST       some of: first,dig,whole,calls (default all)
//     --json FILE       the figures as JSON as well
//     --trace FILE      a Chromium performance trace of the whole dig on the default ground
//   DRILL_WEB_BENCH_FRAMES=1   every whole-dig frame's figures in the JSON
//   DRILL_WEB_BENCH_STATES=1   the draw states first drawn after the whole dig's first frame
//   DRILL_WEB_BENCH_CHROMIUM='--switch ...'   further Chromium switches (to try one's effect)
//
// Figures:
//   first    start to first frame, cold (a new profile) and warm (a second tab, caches filled)
//   dig      the digging frame against the floor frame at 540x960 and 1080x1920: the game
//            fixed-stepped through a finger zig-zagging while it digs (frames 121-420, as the
//            native bench/render/WindowFrameBench), and a page of one full-screen quad
//            sampling a 1024 x 1024 mipmapped texture, at the same canvas size
//   whole    scenarios/whole_dig.txt, every frame timed, on the default ground and on one of
//            about 1,000,000 vertices (the designer file's ground cell 0.032, as the native
//            bench/WholeDigBench): the longest frame after the first against the median
//   calls    WebGL calls a digging frame at 540x960
// Each figure comes with the machine's load average and the CPU time of Chromium's processes
// a frame (every thread: SwiftShader draws on several), which varies less than wall time on
// a shared machine.
// Each run checks its own work and the script exits 1 when one did not do it: the canvas at
// the size measured, the frames counted, the dig's marks uploaded, the whole dig paid at its
// tally and restarted with every click found, the ground built at the asked resolution (its
// colour map's size), no console error and no stopped game.
import { existsSync, readFileSync, readdirSync, writeFileSync } from 'node:fs';
import { join, resolve } from 'node:path';
import { loadavg, cpus } from 'node:os';
import { serve, launchChromium, openPage, sleep } from '../../tests/web/cdp.mjs';

const argv = process.argv.slice(2);
const option = (name, fallback) => {
  const i = argv.indexOf(name);
  return i >= 0 ? argv[i + 1] : fallback;
};
const root = resolve(argv[0] && !argv[0].startsWith('--') ? argv[0] : 'build-web');
const rounds = Number(option('--rounds', 2));
const only = new Set(option('--only', 'first,dig,whole,calls').split(','));
const unknown = [...only].filter((n) => !['first', 'dig', 'whole', 'calls'].includes(n));
for (const name of ['--rounds', '--only', '--json', '--trace', '--assets']) {
  const i = argv.indexOf(name);
  if (i >= 0 && (i + 1 >= argv.length || argv[i + 1].startsWith('--'))) {
    console.error(`frames.mjs: ${name} needs a value`);
    process.exit(2);
  }
}
if (!Number.isInteger(rounds) || rounds < 1 || unknown.length) {
  console.error(!Number.isInteger(rounds) || rounds < 1
    ? `frames.mjs: --rounds takes a whole number from 1, got '${option('--rounds')}'`
    : `frames.mjs: --only takes some of first,dig,whole,calls, got '${unknown.join(',')}'`);
  process.exit(2);
}
const jsonFile = option('--json');
const traceFile = option('--trace');
// The designer files the build packed: its source tree's (scripts/web.sh builds in <source>/build-web).
const assetsDir = resolve(option('--assets', join(root, '..', 'assets')));

for (const [file, what] of [[join(root, 'drill.wasm'), 'a browser build (scripts/web.sh)'],
                            [join(assetsDir, 'default_scene.json'), 'the designer files (--assets)']]) {
  if (!existsSync(file)) {
    console.error(`frames.mjs: ${file} is missing: ${what}`);
    process.exit(2);
  }
}

const kPressFrame = 90, kWarmUpFrames = 120, kMeasuredFrames = 300;
const round = (v, d = 1) => (Number.isFinite(v) ? Number(v.toFixed(d)) : v);
const load = () => loadavg().map((l) => l.toFixed(1)).join(' ');

// ---- Chromium's CPU time: every process under the browser's -------------------------------
const ticksPerSecond = 100;  // USER_HZ on Linux
function treeCpuSeconds(rootPid) {
  const stat = new Map();
  for (const name of readdirSync('/proc')) {
    if (!/^\d+$/.test(name)) continue;
    try {
      const text = readFileSync(`/proc/${name}/stat`, 'utf8');
      const fields = text.slice(text.lastIndexOf(')') + 2).split(' ');
      stat.set(Number(name), { ppid: Number(fields[1]), ticks: Number(fields[11]) + Number(fields[12]) });
    } catch { /* gone meanwhile */ }
  }
  const inTree = (pid) => {
    for (let p = pid, hops = 0; p > 1 && hops < 64; ++hops) {
      if (p === rootPid) return true;
      p = stat.get(p)?.ppid ?? 0;
    }
    return false;
  };
  let ticks = 0;
  for (const [pid, s] of stat) if (inTree(pid)) ticks += s.ticks;
  return ticks / ticksPerSecond;
}

// With `states`: each draw's GL state, as a software renderer keys the code it compiles for a
// draw (program, vertex layout, blending, depth, target, the sampled textures' formats and
// filters), and the frame it was first drawn in: a state first drawn late compiles then.
const drawStates = `{
  const proto = WebGL2RenderingContext.prototype;
  const seen = bench.states = {};  // key -> [first frame, draws]
  const ids = new WeakMap();
  let next = 0;
  const id = (o) => (o ? (ids.get(o) || (ids.set(o, ++next), next)) : 0);
  const wrap = (name, after) => {
    const f = proto[name];
    proto[name] = function () { const r = f.apply(this, arguments); after.call(this, arguments, r); return r; };
  };
  const layouts = new Map();  // vertex array (null: the default) -> attribute -> its layout
  let vao = null;
  const layout = () => { let l = layouts.get(vao); if (!l) layouts.set(vao, (l = {})); return l; };
  const attribute = (i) => (layout()[i] ||= { on: false, format: '', divisor: 0 });
  wrap('bindVertexArray', ([v]) => { vao = v; });
  wrap('enableVertexAttribArray', ([i]) => { attribute(i).on = true; });
  wrap('disableVertexAttribArray', ([i]) => { attribute(i).on = false; });
  wrap('vertexAttribPointer', ([i, size, type, norm, stride]) => { attribute(i).format = [size, type, norm ? 'n' : '', stride].join(':'); });
  wrap('vertexAttribIPointer', ([i, size, type, stride]) => { attribute(i).format = ['i', size, type, stride].join(':'); });
  wrap('vertexAttribDivisor', ([i, d]) => { attribute(i).divisor = d; });
  const caps = {};
  wrap('enable', ([c]) => { caps[c] = 1; });
  wrap('disable', ([c]) => { caps[c] = 0; });
  let blend = '', equation = '32774,32774', depthMask = true, depthFunc = 0x201, colorMask = '1111';
  wrap('blendFunc', (a) => { blend = [...a, ...a].join(','); });
  wrap('blendFuncSeparate', (a) => { blend = [...a].join(','); });
  wrap('blendEquation', ([e]) => { equation = [e, e].join(','); });
  wrap('blendEquationSeparate', (a) => { equation = [...a].join(','); });
  wrap('depthMask', ([m]) => { depthMask = !!m; });
  wrap('depthFunc', ([f]) => { depthFunc = f; });
  let offset = '0,0';
  wrap('polygonOffset', (a) => { offset = [...a].join(','); });
  wrap('colorMask', (a) => { colorMask = [...a].map((v) => (v ? 1 : 0)).join(''); });
  // Textures: their format, levels and filters; units; the programs' samplers' units.
  const textures = new WeakMap();
  const texture = (t) => { let d = textures.get(t); if (!d) textures.set(t, (d = { format: 0, levels: 0, p: {} })); return d; };
  let unit = 0;
  const bound = [];
  wrap('activeTexture', ([u]) => { unit = u - 0x84C0; });
  wrap('bindTexture', ([target, t]) => { if (target === 0x0DE1) bound[unit] = t; });
  wrap('texImage2D', function (a) {
    const t = bound[unit];
    if (!t || a[0] !== 0x0DE1) return;
    const d = texture(t);
    d.format = a[2];
    d.levels = Math.max(d.levels, a[1] + 1);
  });
  wrap('texStorage2D', ([target, levels, format]) => {
    const t = bound[unit];
    if (t && target === 0x0DE1) Object.assign(texture(t), { format, levels });
  });
  wrap('generateMipmap', () => { const t = bound[unit]; if (t) texture(t).levels = 'mips'; });
  wrap('texParameteri', ([target, name, value]) => { const t = bound[unit]; if (t && target === 0x0DE1) texture(t).p[name] = value; });
  let program = null;
  wrap('useProgram', ([p]) => { program = p; });
  const locations = new WeakMap();  // uniform location -> its name
  const ints = new WeakMap();  // program -> uniform name -> value
  wrap('getUniformLocation', ([p, name], loc) => { if (loc) locations.set(loc, name); });
  wrap('uniform1i', ([loc, v]) => {
    if (!loc || !program) return;
    let m = ints.get(program);
    if (!m) ints.set(program, (m = {}));
    m[locations.get(loc)] = v;
  });
  const samplers = new WeakMap();  // program -> its sampler uniforms' names
  const samplerNames = (gl, p) => {
    let names = samplers.get(p);
    if (names) return names;
    names = [];
    const n = gl.getProgramParameter(p, gl.ACTIVE_UNIFORMS);
    for (let i = 0; i < n; ++i) {
      const u = gl.getActiveUniform(p, i);
      if (u && (u.type === gl.SAMPLER_2D || u.type === gl.SAMPLER_3D || u.type === gl.SAMPLER_CUBE)) names.push(u.name);
    }
    samplers.set(p, names);
    return names;
  };
  let target = null;
  const targets = new WeakMap();  // framebuffer -> the format of its first colour texture
  wrap('bindFramebuffer', ([kind, fb]) => { if (kind !== 0x8CA8) target = fb; });
  wrap('framebufferTexture2D', ([, attachment, , t]) => {
    if (target && attachment === 0x8CE0) targets.set(target, t ? texture(t).format : 0);
  });
  const describe = (d) => d ? [d.format, d.levels, ...Object.entries(d.p).sort().map(([k, v]) => k + '=' + v)].join('/') : 'none';
  const record = (gl, kind, mode) => {
    if (!bench.inFrame) return;
    const l = layouts.get(vao) || {};
    const attributes = Object.entries(l).filter(([, a]) => a.on).map(([i, a]) => i + ':' + a.format + (a.divisor ? ':x' + a.divisor : '')).join(' ');
    const m = (program && ints.get(program)) || {};
    const sampled = program ? samplerNames(gl, program).map((n) => n + '@' + describe(textures.get(bound[m[n] || 0]))).join(' ') : '';
    const key = ['program ' + id(program), kind + ' ' + mode, 'attributes ' + attributes,
                 'blend ' + (caps[0x0BE2] ? blend + ' ' + equation : 'off'), 'depth ' + (caps[0x0B71] ? depthFunc : 'off') + (depthMask ? ' write' : ''),
                 'offset ' + (caps[0x8037] ? 'on' : 'off') + ' ' + offset, 'cull ' + (caps[0x0B44] ? 'on' : 'off'),
                 'mask ' + colorMask, 'target ' + (target ? 'texture ' + targets.get(target) : 'canvas'), 'samples ' + sampled].join('; ');
    const at = bench.frames.length + 1;
    const s = seen[key];
    if (s) ++s[1];
    else seen[key] = [at, 1];
  };
  wrap('drawArrays', function ([mode]) { record(this, 'arrays', mode); });
  wrap('drawElements', function ([mode, , type]) { record(this, 'elements' + type, mode); });
  wrap('drawArraysInstanced', function ([mode]) { record(this, 'arrays instanced', mode); });
  wrap('drawElementsInstanced', function ([mode, , type]) { record(this, 'elements' + type + ' instanced', mode); });
}`;

// ---- what every measured page gets before its own scripts ---------------------------------
// Each animation frame's callback is timed and followed by a one-pixel read of the canvas;
// with `count`, every WebGL 2 call is counted too (a separate run: the counting costs time).
const frameClock = ({ count, files, states }) => `(() => {
  const bench = window.__bench = { frames: [], calls: 0, textures: [], updates: 0, texels: 0, targets: 0 };
  ${states ? drawStates : ''}
  // What the run's own checks need, always on (two wrappers cost nothing measurable): the
  // size of every texture made (the ground's colour map has a texel a vertex) and how many
  // texture updates each frame sent (the ground's marks while it is dug), their texels, and
  // how often a frame switched its drawing target (a pass into the ground's cache).
  {
    const proto = WebGL2RenderingContext.prototype;
    const make = proto.texImage2D, update = proto.texSubImage2D;
    proto.texImage2D = function () {
      if (arguments.length >= 8) bench.textures.push([bench.frames.length + 1, arguments[3], arguments[4]]);
      return make.apply(this, arguments);
    };
    const target = proto.bindFramebuffer;
    proto.texSubImage2D = function () {
      ++bench.updates;
      if (arguments.length >= 9) bench.texels += arguments[4] * arguments[5];
      return update.apply(this, arguments);
    };
    proto.bindFramebuffer = function () {
      if (bench.inFrame) ++bench.targets;
      return target.apply(this, arguments);
    };
  }
  ${count ? `const proto = WebGL2RenderingContext.prototype;
  // By name too, over the measured frames (what a digging frame is made of).
  const byName = bench.byName = {};
  for (const name of Object.getOwnPropertyNames(proto)) {
    const d = Object.getOwnPropertyDescriptor(proto, name);
    if (typeof d.value !== 'function' || name === 'constructor') continue;
    const f = d.value;
    proto[name] = function () {
      ++bench.calls;
      const at = bench.frames.length + 1;
      if (bench.inFrame && at > ${kWarmUpFrames} && at <= ${kWarmUpFrames + kMeasuredFrames}) byName[name] = (byName[name] || 0) + 1;
      return f.apply(this, arguments);
    };
  }` : ''}
  // The game's log lines with the frame they came in (to tell what a long frame did).
  bench.lines = [];
  for (const level of ['log', 'warn']) {
    const write = console[level].bind(console);
    console[level] = (...args) => { bench.lines.push([bench.frames.length + 1, args.join(' ')]); write(...args); };
  }
  const raf = window.requestAnimationFrame.bind(window);
  let gl = null;
  const pixel = new Uint8Array(4);
  window.requestAnimationFrame = (callback) => raf((time) => {
    const start = performance.now(), calls = bench.calls, updates = bench.updates;
    const texels = bench.texels, targets = bench.targets;
    bench.inFrame = true;  // the page's own calls, not the pixel read below
    callback(time);
    bench.inFrame = false;
    const own = performance.now();
    // The game's context once it has one (emscripten's Module.ctx), or the floor page's.
    if (!gl) gl = (window.Module && window.Module.ctx) || window.floorGl || null;
    const frameCalls = bench.calls - calls;
    if (gl) {
      // One pixel read back waits until the frame is drawn (finish() alone may not wait).
      const read = gl.getParameter(gl.READ_FRAMEBUFFER_BINDING);
      gl.bindFramebuffer(gl.READ_FRAMEBUFFER, null);
      gl.readPixels(0, 0, 1, 1, gl.RGBA, gl.UNSIGNED_BYTE, pixel);
      gl.bindFramebuffer(gl.READ_FRAMEBUFFER, read);
    }
    bench.frames.push([start, own - start, performance.now() - start, frameCalls, bench.updates - updates,
                       bench.texels - texels, bench.targets - targets]);
  });
  const files = ${JSON.stringify(files || {})};
  window.drillBeforeRun = () => {
    for (const [path, text] of Object.entries(files)) {
      let dir = '';
      for (const part of path.split('/').slice(1, -1)) {
        dir += '/' + part;
        try { FS.mkdir(dir); } catch (e) { /* there */ }
      }
      FS.writeFile(path, text);
    }
  };
})();`;

// The floor: one full-screen quad sampling a 1024 x 1024 mipmapped texture, nothing else.
const floorPage = `<!doctype html><html><head><meta name="viewport" content="width=device-width">
<link rel="icon" href="data:,"></head><body style="margin:0;overflow:hidden;background:#000">
<canvas id="canvas" style="display:block;width:100vw;height:100vh"></canvas><script>
const canvas = document.getElementById('canvas');
const ratio = Math.min(2, Math.max(1, devicePixelRatio));
canvas.width = Math.round(innerWidth * ratio);
canvas.height = Math.round(innerHeight * ratio);
const gl = canvas.getContext('webgl2', { antialias: false });
const shader = (kind, text) => {
  const s = gl.createShader(kind); gl.shaderSource(s, text); gl.compileShader(s); return s;
};
const program = gl.createProgram();
gl.attachShader(program, shader(gl.VERTEX_SHADER, \`#version 300 es
in vec2 aPosition; out vec2 vLocal;
void main() { vLocal = aPosition * 2.0; gl_Position = vec4(aPosition, 0.5, 1.0); }\`));
gl.attachShader(program, shader(gl.FRAGMENT_SHADER, \`#version 300 es
precision highp float; in vec2 vLocal; uniform sampler2D uPicture; out vec4 fragColor;
void main() { fragColor = vec4(texture(uPicture, vLocal * 0.6).rgb, 1.0); }\`));
gl.bindAttribLocation(program, 0, 'aPosition');
gl.linkProgram(program);
gl.bindBuffer(gl.ARRAY_BUFFER, gl.createBuffer());
gl.bufferData(gl.ARRAY_BUFFER, new Float32Array([-1, -1, 1, -1, -1, 1, 1, 1]), gl.STATIC_DRAW);
gl.enableVertexAttribArray(0);
gl.vertexAttribPointer(0, 2, gl.FLOAT, false, 0, 0);
const n = 1024, pixels = new Uint8Array(n * n * 4);
for (let y = 0; y < n; ++y)
  for (let x = 0; x < n; ++x) {
    const i = (y * n + x) * 4, u = x / n, v = y / n;
    pixels[i] = 255 * u; pixels[i + 1] = 255 * v;
    pixels[i + 2] = 255 * ((u * 7 + v * 13) % 1); pixels[i + 3] = 255;
  }
gl.bindTexture(gl.TEXTURE_2D, gl.createTexture());
gl.texImage2D(gl.TEXTURE_2D, 0, gl.RGBA8, n, n, 0, gl.RGBA, gl.UNSIGNED_BYTE, pixels);
gl.generateMipmap(gl.TEXTURE_2D);
gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_MIN_FILTER, gl.LINEAR_MIPMAP_LINEAR);
gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_WRAP_S, gl.REPEAT);
gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_WRAP_T, gl.REPEAT);
gl.useProgram(program);
window.floorGl = gl;
gl.enable(gl.DEPTH_TEST);
let frames = 0;
const frame = () => {
  gl.clearColor(0.52, 0.74, 0.92, 1);
  gl.clear(gl.COLOR_BUFFER_BIT | gl.DEPTH_BUFFER_BIT);
  gl.drawArrays(gl.TRIANGLE_STRIP, 0, 4);
  if (++frames < ${kWarmUpFrames + kMeasuredFrames + 1}) requestAnimationFrame(frame);
  else console.log('floor page done');
};
requestAnimationFrame(frame);
console.log('floor page running ' + canvas.width + 'x' + canvas.height);
</script></body></html>`;

// The finger of the native bench, in units of a 1080-wide screen, scaled to the canvas: down
// at frame 90, then zig-zagging across and down while the drill digs, one step a frame.
function zigZagScenario(width) {
  const s = width / 1080;
  const at = (f) => [(540 + 200 * Math.sin(f * 0.05)) * s, (700 + (f % 600)) * s]
    .map((v) => v.toFixed(1)).join(' ');
  const lines = [`wait ${kPressFrame / 60}`, `press screen ${at(kPressFrame)}`];
  // "over" a little under one 1/60 s step: each move is one frame.
  for (let f = kPressFrame + 1; f <= kWarmUpFrames + kMeasuredFrames + 2; ++f)
    lines.push(`move screen ${at(f)} over 0.0166`);
  return lines.join('\n') + '\n';
}

// The designer files with the ground's cell changed (0.032: about 1,000,000 vertices).
function assetsWithCell(cell) {
  const files = {};
  for (const name of readdirSync(assetsDir)) {
    let text = readFileSync(join(assetsDir, name), 'utf8');
    if (name === 'default_scene.json') {
      const scene = JSON.parse(text);
      scene.ground.cell = cell;
      text = JSON.stringify(scene, null, 1);
    }
    files[`/bench/assets/${name}`] = text;
  }
  return files;
}

// The ground's grid as the game builds it from the designer file (with `cell`, if given).
function groundGrid(cell) {
  const g = JSON.parse(readFileSync(join(assetsDir, 'default_scene.json'), 'utf8')).ground;
  const c = cell ?? g.cell;
  return { columns: Math.trunc(g.width / c + 0.5), rows: Math.trunc(g.depth / c + 0.5) };
}

function spread(values) {
  const sorted = values.slice().sort((a, b) => a - b);
  const at = (q) => sorted[Math.min(sorted.length - 1, Math.floor(q * sorted.length))];
  const longest = Math.max(...values);
  return { median: at(0.5), mean: values.reduce((a, b) => a + b, 0) / values.length, p90: at(0.9),
           p99: at(0.99), longest, longestAt: values.indexOf(longest) };
}

async function main() {
  const server = await serve(root);
  writeFileSync(join(root, 'bench-floor.html'), floorPage);
  const extra = (process.env.DRILL_WEB_BENCH_CHROMIUM || '').split(' ').filter(Boolean);
  const browser = await launchChromium(['--disable-gpu-vsync', '--disable-frame-rate-limit', ...extra]);
  const version = await browser.version();
  const figures = { browser: version.Browser, cores: cpus().length, loadAtStart: load() };
  console.log(`${version.Browser}, ${cpus().length} cores, load average ${load()}`);
  const errors = [];
  // The run checks its own work: a figure of a run that did not do what it says is no figure.
  const check = (ok, what) => {
    if (!ok) errors.push(`check failed: ${what}`);
    return ok;
  };
  const sizeIs = (run, w, h, what) =>
    check(run.size && run.size[0] === w && run.size[1] === h,
          `${what}: the canvas is ${run.size ? run.size.join('x') : 'unknown'}, not ${w}x${h}`);

  // A page at 540x960 CSS pixels and the given pixel ratio, its log collected.
  async function newPage(scale, setUp) {
    const page = await openPage(browser);
    page.log = [];
    page.on('Runtime.consoleAPICalled', (e) => {
      const text = e.args.map((a) => a.value ?? a.description ?? '').join(' ');
      page.log.push(text);
      if (e.type === 'error') errors.push(text);
      if (process.env.DRILL_WEB_BENCH_VERBOSE) console.log(`  [page] ${text}`);
    });
    page.on('Runtime.exceptionThrown', (e) => errors.push(e.exceptionDetails.exception?.description ||
                                                          e.exceptionDetails.text));
    await page.send('Runtime.enable');
    await page.send('Page.enable');
    await page.send('Emulation.setDeviceMetricsOverride',
                    { width: 540, height: 960, deviceScaleFactor: scale, mobile: true });
    if (setUp) await page.send('Page.addScriptToEvaluateOnNewDocument', { source: setUp });
    page.waitFor = async (pattern, ms, from = 0) => {
      const end = Date.now() + ms;
      for (;;) {
        const hit = page.log.slice(from).find((t) => pattern.test(t));
        if (hit) return hit;
        if (Date.now() > end) throw new Error(`no log line ${pattern} within ${ms} ms`);
        await sleep(50);
      }
    };
    page.done = async () => {
      await page.send('Page.close').catch(() => {});
      page.close();
      await sleep(300);
    };
    return page;
  }

  // Runs a page with the frame clock until `endLine`, and returns its frames with Chromium's
  // CPU time a frame from frame `from` on.
  async function timedRun({ url, scale, endLine, from, count = false, states = false, files, ms = 600000 }) {
    const page = await newPage(scale, frameClock({ count, states, files }));
    await page.send('Page.navigate', { url });
    let cpu0 = null, n0 = 0, size = null;
    const end = Date.now() + ms, errorsBefore = errors.length;
    while (!page.log.some((t) => endLine.test(t))) {
      if (Date.now() > end) throw new Error(`${url}: no log line ${endLine} within ${ms} ms`);
      // A game that stopped (a bad argument, a failed start) never logs the end line.
      // The page shows a message instead of the game when it stops.
      const stopped = await page.evaluate(
        "(() => { const m = document.getElementById('message'); return m && m.style.display === 'block' ? m.textContent : ''; })()");
      if (stopped || errors.length > errorsBefore || page.log.some((t) => /^error:/.test(t)))
        throw new Error(`${url}: the page failed before ${endLine}: ` +
                        [stopped, ...errors.slice(errorsBefore), ...page.log.slice(-3)].filter(Boolean).join(' | '));
      await sleep(100);
      if (cpu0 === null) {
        const n = await page.evaluate('window.__bench ? window.__bench.frames.length : 0');
        if (n >= from) {
          cpu0 = treeCpuSeconds(browser.pid);
          n0 = n;
          size = await page.evaluate("(() => { const c = document.querySelector('canvas'); return [c.width, c.height]; })()");
        }
      }
    }
    const cpu1 = treeCpuSeconds(browser.pid);
    const frames = await page.evaluate('window.__bench.frames');
    const lines = await page.evaluate('window.__bench.lines');
    const textures = await page.evaluate('window.__bench.textures');
    const byName = await page.evaluate('window.__bench.byName || {}');
    const drawStates = await page.evaluate('window.__bench.states || {}');
    const log = page.log.slice();
    await page.done();
    // The interval from one frame's start to the next.
    const intervals = frames.slice(1).map((f, i) => f[0] - frames[i][0]);
    return { frames, intervals, size, lines, textures, byName, drawStates, log, cpuMsPerFrame: cpu0 === null ? NaN : (cpu1 - cpu0) * 1000 / (frames.length - n0) };
  }

  const gameUrl = (args) => `${server.url}/drill.html?args=${encodeURIComponent(args)}`;
  let dataDirs = 0;
  const freshData = () => `--data-dir /tmp/bench-${++dataDirs}`;

  try {
    if (only.has('first')) {
      const page = await newPage(1);
      await page.send('Page.navigate', { url: `${server.url}/drill.html` });
      const cold = await page.waitFor(/first frame shown/, 120000);
      await sleep(2000);
      await page.done();
      // Warm: a new tab of the same browser (its caches filled), once the first has let go of
      // the game's tab lock.
      await sleep(1000);
      const again = await newPage(1);
      await again.send('Page.navigate', { url: `${server.url}/drill.html` });
      const warm = await again.waitFor(/first frame shown/, 120000);
      await again.done();
      figures.firstFrameMs = { cold: Number(/(\d+) ms/.exec(cold)[1]), warm: Number(/(\d+) ms/.exec(warm)[1]),
                               load: load() };
      console.log(`first frame: ${figures.firstFrameMs.cold} ms cold, ${figures.firstFrameMs.warm} ms warm ` +
                  `(load ${figures.firstFrameMs.load})`);
    }

    if (only.has('dig')) {
      const measured = (run) => run.intervals.slice(kWarmUpFrames, kWarmUpFrames + kMeasuredFrames);
      const results = {};
      for (let r = 0; r < rounds; ++r) {
        for (const scale of [1, 2]) {
          const width = 540 * scale;
          const floor = await timedRun({ url: `${server.url}/bench-floor.html`, scale, from: kWarmUpFrames,
                                         endLine: /floor page done/ });
          const dig = await timedRun({
            url: gameUrl(`--scenario /bench/zigzag.txt --screenshot /tmp/bench.png --seconds 7.05 ${freshData()}`),
            scale, from: kWarmUpFrames, endLine: /screenshot written/,
            files: { '/bench/zigzag.txt': zigZagScenario(width) } });
          sizeIs(floor, width, 960 * scale, 'the floor page');
          sizeIs(dig, width, 960 * scale, 'the digging frame');
          check(dig.frames.length > kWarmUpFrames + kMeasuredFrames &&
                floor.frames.length > kWarmUpFrames + kMeasuredFrames,
                `dig/floor at ${width}: ${dig.frames.length} / ${floor.frames.length} frames, ` +
                `fewer than ${kWarmUpFrames + kMeasuredFrames + 1}`);
          // The ground's marks go up as texture updates: none means the finger dug nothing.
          const updates = dig.frames.slice(kWarmUpFrames + 1, kWarmUpFrames + 1 + kMeasuredFrames)
            .reduce((n, x) => n + x[4], 0);
          check(updates > 0, `dig at ${width}: no texture update in the measured frames (no digging)`);
          const f = spread(measured(floor)), d = spread(measured(dig));
          const own = spread(dig.frames.slice(kWarmUpFrames + 1, kWarmUpFrames + 1 + kMeasuredFrames).map((x) => x[1]));
          const row = {
            size: `${dig.size[0]}x${dig.size[1]}`, floorSize: `${floor.size[0]}x${floor.size[1]}`,
            floorMs: round(f.median, 2), digMs: round(d.median, 2), ratio: round(d.median / f.median, 2),
            digMeanMs: round(d.mean, 2), floorMeanMs: round(f.mean, 2), digP99Ms: round(d.p99, 2),
            textureUpdates: updates,
            floorCpuMs: round(floor.cpuMsPerFrame, 2), digCpuMs: round(dig.cpuMsPerFrame, 2),
            cpuRatio: round(dig.cpuMsPerFrame / floor.cpuMsPerFrame, 2), wasmMs: round(own.median, 2),
            load: load(),
          };
          (results[width] ||= []).push(row);
          console.log(`dig/floor ${row.size} round ${r + 1}: frame ${row.digMs} ms / floor ${row.floorMs} ms = ` +
                      `${row.ratio}x (medians; means ${row.digMeanMs} / ${row.floorMeanMs}); Chromium CPU ` +
                      `${row.digCpuMs} / ${row.floorCpuMs} ms a frame = ${row.cpuRatio}x; the game's own ` +
                      `${row.wasmMs} ms a frame; load ${row.load}`);
        }
      }
      figures.digOverFloor = results;
    }

    if (only.has('calls')) {
      const run = await timedRun({
        url: gameUrl(`--scenario /bench/zigzag.txt --screenshot /tmp/bench.png --seconds 7.05 ${freshData()}`),
        scale: 1, from: kWarmUpFrames, endLine: /screenshot written/, count: true,
        files: { '/bench/zigzag.txt': zigZagScenario(540) } });
      sizeIs(run, 540, 960, 'the counted digging frame');
      const calls = spread(run.frames.slice(kWarmUpFrames + 1, kWarmUpFrames + 1 + kMeasuredFrames).map((x) => x[3]));
      check(calls.median > 0, 'no WebGL call was counted in a digging frame');
      const names = Object.entries(run.byName).map(([n, c]) => [n, round(c / kMeasuredFrames, 1)])
        .sort((a, b) => b[1] - a[1]);
      figures.webglCallsPerFrame = { median: calls.median, longest: calls.longest, byName: Object.fromEntries(names) };
      console.log(`WebGL calls a digging frame (540x960): median ${calls.median}, most ${calls.longest}\n` +
                  `  a frame, by name: ${names.slice(0, 24).map(([n, c]) => `${n} ${c}`).join(', ')}`);
    }

    if (only.has('whole')) {
      figures.wholeDig = {};
      // Rounds alternate the grounds; a round's figures are kept by ground, in order.
      const grounds = [];
      for (let r = 0; r < rounds; ++r) grounds.push(['default', null, r], ['1M', 0.032, r]);
      for (const [name, cell, r] of grounds) {
        const files = cell ? assetsWithCell(cell) : {};
        const assets = cell ? ' --assets /bench/assets' : '';
        let tracing = null;
        if (traceFile && !cell && r === 0) tracing = await startTrace(browser);
        const run = await timedRun({
          url: gameUrl(`--scenario scenarios/whole_dig.txt --screenshot /tmp/bench.png ${freshData()}${assets}`),
          scale: 1, from: 1, endLine: /screenshot written/, files, states: !!process.env.DRILL_WEB_BENCH_STATES });
        if (tracing) await tracing.stop(traceFile);
        // The dig ran to its end: the tally's OK paid the reward and restarted the level, and
        // every click of the scenario found its button.
        check(run.log.some((t) => /^Reward: .* credited/.test(t)), `whole dig, ${name} ground: no reward paid`);
        check(run.log.some((t) => /^Restart: \d+ objects of the dig cleared/.test(t)),
              `whole dig, ${name} ground: no restart after the tally`);
        const missed = run.log.find((t) => /cannot click/.test(t));
        check(!missed, `whole dig, ${name} ground: ${missed}`);
        // The ground the game built: its colour map holds a texel a vertex of the grid.
        const ground = groundGrid(cell);
        check(run.textures.some(([, w, h]) => w === ground.columns + 1 && h === ground.rows + 1),
              `whole dig, ${name} ground: no ${ground.columns + 1} x ${ground.rows + 1} colour map was made ` +
              `(textures: ${[...new Set(run.textures.map(([, w, h]) => `${w}x${h}`))].join(', ')})`);
        // Frame k (from 1) lasts intervals[k - 1]; the first frame is left out, and so is the
        // last, which writes the picture that ends the run.
        const after = run.intervals.slice(1);
        const s = spread(after);
        const own = spread(run.frames.slice(1, -1).map((x) => x[1]));
        const worst = after.map((ms, i) => [ms, i + 2]).sort((a, b) => b[0] - a[0]).slice(0, 5);
        // What the game logged in a long frame (and the one before it).
        const said = (at) => run.lines.filter(([f]) => f === at || f === at - 1).map(([f, t]) => `${f}: ${t.slice(0, 60)}`);
        const row = {
          groundVertices: (ground.columns + 1) * (ground.rows + 1), frames: run.frames.length, medianMs: round(s.median, 2), longestMs: round(s.longest, 1),
          longestAtFrame: s.longestAt + 2, p99Ms: round(s.p99, 1), ratio: round(s.longest / s.median, 2),
          wasmMedianMs: round(own.median, 2), wasmLongestMs: round(own.longest, 1), wasmLongestAtFrame: own.longestAt + 2,
          worst: worst.map(([ms, at]) => `${round(ms)} ms at ${at}` +
                           (said(at).length ? ` (${said(at).join('; ')})` : '')).join(', '),
          cpuMsPerFrame: round(run.cpuMsPerFrame, 2), load: load(),
        };
        (figures.wholeDig[name] ||= []).push(row);
        // The draw states first drawn after the first frame (its warm-up), by frame.
        if (process.env.DRILL_WEB_BENCH_STATES) {
          const late = Object.entries(run.drawStates).filter(([, [at]]) => at > 1).sort((a, b) => a[1][0] - b[1][0]);
          row.lateStates = late.map(([key, [at, draws]]) => ({ frame: at, draws, key }));
          console.log(`  ${Object.keys(run.drawStates).length} draw states, ${late.length} first drawn after frame 1:` +
                      late.map(([key, [at, draws]]) => `\n    frame ${at} (${draws} draws): ${key}`).join(''));
        }
        // Every frame: its interval, the game's own time, its texture updates, the texels they
        // sent and the drawing-target switches.
        if (process.env.DRILL_WEB_BENCH_FRAMES)
          row.perFrame = run.intervals.map((v, i) => [round(v, 2), round(run.frames[i][1], 2), ...run.frames[i].slice(4, 7)]);
        console.log(`whole dig, ${name} ground (${row.groundVertices} vertices) round ${r + 1}: ${row.frames} frames, longest ${row.longestMs} ms (frame ` +
                    `${row.longestAtFrame}) against a median of ${row.medianMs} ms = ${row.ratio}x; 99% ${row.p99Ms} ms; ` +
                    `the game's own longest ${row.wasmLongestMs} ms (frame ${row.wasmLongestAtFrame}), median ` +
                    `${row.wasmMedianMs} ms; Chromium CPU ${row.cpuMsPerFrame} ms a frame; load ${row.load}\n` +
                    `  the longest frames: ${row.worst}`);
      }
    }
  } catch (e) {
    errors.push(e.message);
  } finally {
    figures.loadAtEnd = load();
    await browser.close();
    await server.close();
  }
  // The figures against their goals, in one line each.
  const against = (v, goal) => `${v}x (goal at most ${goal}x: ${v <= goal ? 'met' : 'not met'})`;
  // A hitch the game makes comes back in every round; one the machine's load makes seldom does
  // twice at the same height: the goal takes the lowest round.
  for (const [name, rows] of Object.entries(figures.wholeDig || {})) {
    const ratios = rows.map((r) => r.ratio);
    console.log(`goal, whole dig on the ${name} ground, longest / median: ${against(Math.min(...ratios), 2)}` +
                (rows.length > 1 ? ` (the lowest of ${rows.length} rounds: ${ratios.join(', ')})` : ''));
  }
  for (const [width, rows] of Object.entries(figures.digOverFloor || {})) {
    const ratios = rows.map((r) => r.ratio).sort((a, b) => a - b);
    console.log(`goal, digging frame / floor frame at ${rows[0].size}: ` +
                `${against(round((ratios[(ratios.length - 1) >> 1] + ratios[ratios.length >> 1]) / 2, 2), 1.5)}${rows.length > 1 ? ` (median of ${rows.length} rounds)` : ''}`);
  }
  if (jsonFile) writeFileSync(jsonFile, JSON.stringify(figures, null, 2) + '\n');
  if (errors.length) {
    console.log(`web-bench: ${errors.length} error(s): ${errors.join('; ')}`);
    process.exit(1);
  }
  process.exit(0);
}

// A performance trace of the browser (every process) over the DevTools protocol's Tracing
// domain; stop(file) writes it in the trace-event format (chrome://tracing, Perfetto).
async function startTrace(browser) {
  const version = await browser.version();
  const ws = new WebSocket(version.webSocketDebuggerUrl);
  await new Promise((r, j) => { ws.onopen = r; ws.onerror = j; });
  const events = [];
  let done = null, id = 0;
  ws.onmessage = (m) => {
    const msg = JSON.parse(m.data);
    if (msg.method === 'Tracing.dataCollected') events.push(...msg.params.value);
    if (msg.method === 'Tracing.tracingComplete' && done) done();
  };
  const send = (method, params = {}) => ws.send(JSON.stringify({ id: ++id, method, params }));
  send('Tracing.start', { transferMode: 'ReportEvents', traceConfig: {
    includedCategories: ['devtools.timeline', 'disabled-by-default-devtools.timeline', 'toplevel',
                         'gpu', 'gpu.angle', 'disabled-by-default-gpu.service', 'gpu.service', 'viz',
                         'cc', 'blink', 'v8.execute'] } });
  await sleep(500);
  return {
    stop: async (file) => {
      const complete = new Promise((r) => { done = r; });
      send('Tracing.end');
      await Promise.race([complete, sleep(60000)]);
      ws.close();
      writeFileSync(file, JSON.stringify({ traceEvents: events }));
      console.log(`trace of the whole dig: ${file} (${events.length} events)`);
    },
  };
}

main();
