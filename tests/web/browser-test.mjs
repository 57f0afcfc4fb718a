// The game's page in headless Chromium (SwiftShader, no GPU), driven over the DevTools protocol:
//   node --experimental-websocket tests/web/browser-test.mjs BUILD_WEB_DIR NATIVE_SCREENSHOT.png
// Checks: the page loads and draws its first frame; a fresh player plays the tutorial with touch
// strokes and taps to the first purchase (the game's log lines and its events file); a reload
// keeps the money and the finished tutorial; a second tab says the game is open elsewhere; the
// route scenario's picture matches the native off-screen one; no console error anywhere. Then
// prints the figures: download size, start to first frame, frame times against a clear-only
// WebGL 2 page, the longest frame.
import { gzipSync, inflateSync } from 'node:zlib';
import { readFileSync, writeFileSync } from 'node:fs';
import { join, resolve } from 'node:path';
import { cpus, loadavg } from 'node:os';
import { serve, launchChromium, openPage, sleep } from './cdp.mjs';

const root = resolve(process.argv[2] || 'build-web');
const nativeShot = process.argv[3];
const figuresFile = process.argv[4];
const width = 540, height = 960;
const failures = [];
const figures = {};
const check = (ok, what) => {
  console.log(`${ok ? 'ok  ' : 'FAIL'} ${what}`);
  if (!ok) failures.push(what);
};

// ---- a page with the game's log collected -----------------------------------------------------
const consoleErrors = [];
async function gamePage(browser, name) {
  const page = await openPage(browser);
  page.name = name;
  page.log = [];
  page.waiters = [];
  page.on('Runtime.consoleAPICalled', (e) => {
    const text = e.args.map((a) => a.value ?? a.description ?? '').join(' ');
    page.log.push(text);
    if (process.env.DRILL_WEB_TEST_VERBOSE) console.log(`  [${name}] ${text}`);
    if (e.type === 'error') consoleErrors.push(`${name}: console.error: ${text}`);
    for (const w of page.waiters.slice()) w(text);
  });
  page.on('Runtime.exceptionThrown', (e) => {
    consoleErrors.push(`${name}: exception: ${e.exceptionDetails.exception?.description ||
                                            e.exceptionDetails.text}`);
  });
  page.on('Log.entryAdded', (e) => {
    if (e.entry.level === 'error') consoleErrors.push(`${name}: ${e.entry.text} ${e.entry.url || ''}`);
  });
  await page.send('Runtime.enable');
  await page.send('Page.enable');
  await page.send('Log.enable');
  await page.send('Emulation.setDeviceMetricsOverride',
                  { width, height, deviceScaleFactor: 1, mobile: true });
  await page.send('Emulation.setTouchEmulationEnabled', { enabled: true, maxTouchPoints: 5 });
  // A log line that matches, from `from` on (index into page.log), within `ms`.
  page.waitFor = (pattern, ms = 30000, from = 0) => new Promise((resolveLine, reject) => {
    const hit = page.log.slice(from).find((t) => pattern.test(t));
    if (hit) { resolveLine(hit); return; }
    const timer = setTimeout(() => {
      page.waiters = page.waiters.filter((w) => w !== waiter);
      reject(new Error(`${name}: no log line ${pattern} within ${ms} ms`));
    }, ms);
    const waiter = (text) => {
      if (!pattern.test(text)) return;
      clearTimeout(timer);
      page.waiters = page.waiters.filter((w) => w !== waiter);
      resolveLine(text);
    };
    page.waiters.push(waiter);
  });
  page.ask = (question, argument = '') => page.evaluate(
    `Module.ccall('drill_ask', 'string', ['string', 'string'], ${JSON.stringify([question, argument])})`);
  // Drawable pixels of the game to the page's CSS pixels.
  page.toCss = async ([x, y]) => {
    const r = await page.evaluate(`(() => { const c = document.getElementById('canvas');
      const b = c.getBoundingClientRect(); return [b.left, b.top, b.width / c.width, b.height / c.height]; })()`);
    return [r[0] + x * r[2], r[1] + y * r[3]];
  };
  page.worldPoint = async (x, y) => {
    const text = await page.ask('screenPoint', `${x} ${y} 0`);
    return page.toCss(text.split(' ').map(Number));
  };
  page.widgetPoint = async (path, ms = 15000) => {
    const end = Date.now() + ms;
    for (;;) {
      const text = await page.ask('widget', path);
      if (text) return page.toCss(text.split(' ').map(Number));
      if (Date.now() > end) throw new Error(`${name}: widget ${path} not shown within ${ms} ms`);
      await sleep(100);
    }
  };
  page.touch = (type, points) => page.send('Input.dispatchTouchEvent', {
    type, touchPoints: points.map(([x, y], i) => ({ x, y, id: i, radiusX: 4, radiusY: 4, force: 1 })),
  });
  page.tap = async (p) => {
    await page.touch('touchStart', [p]);
    await sleep(60);
    await page.touch('touchEnd', []);
  };
  // A finger stroke through world points, `seconds` a leg, about 60 moves a second.
  page.stroke = async (legs, { secondFinger } = {}) => {
    let [x0, y0] = legs[0].to;
    await page.touch('touchStart', [[x0, y0]]);
    let extra = null;
    for (const [legIndex, leg] of legs.slice(1).entries()) {
      const [x1, y1] = leg.to;
      const steps = Math.max(1, Math.round(leg.seconds * 60));
      for (let i = 1; i <= steps; ++i) {
        const p = [x0 + (x1 - x0) * i / steps, y0 + (y1 - y0) * i / steps];
        if (secondFinger && legIndex === 0 && i === Math.round(steps / 2)) {
          // A second finger lands mid-stroke: the game keeps following the first.
          extra = secondFinger;
          await page.touch('touchStart', [p, extra]);
        } else if (extra && legIndex === 1 && i === Math.round(steps / 2)) {
          await page.touch('touchEnd', [p]);  // the second finger lifts, the first stays
          extra = null;
        } else {
          if (extra) extra = [extra[0] + 1, extra[1] - 1];
          await page.touch('touchMove', extra ? [p, extra] : [p]);
        }
        await sleep(16);
      }
      [x0, y0] = [x1, y1];
    }
    await page.touch('touchEnd', []);
  };
  return page;
}

// ---- PNG pictures (8-bit RGB/RGBA, as the game writes them) ----------------------------------
function readPng(bytes) {
  let pos = 8, w = 0, h = 0, type = 0;
  const idat = [];
  while (pos < bytes.length) {
    const len = bytes.readUInt32BE(pos);
    const kind = bytes.toString('ascii', pos + 4, pos + 8);
    const data = bytes.subarray(pos + 8, pos + 8 + len);
    if (kind === 'IHDR') { w = data.readUInt32BE(0); h = data.readUInt32BE(4); type = data[9]; }
    if (kind === 'IDAT') idat.push(data);
    pos += 12 + len;
  }
  const channels = type === 6 ? 4 : 3;
  const raw = inflateSync(Buffer.concat(idat));
  const stride = w * channels;
  const out = Buffer.alloc(w * h * 3);
  let prev = Buffer.alloc(stride);
  for (let y = 0; y < h; ++y) {
    const filter = raw[y * (stride + 1)];
    const line = Buffer.from(raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1)));
    for (let i = 0; i < stride; ++i) {
      const a = i >= channels ? line[i - channels] : 0, b = prev[i], c = i >= channels ? prev[i - channels] : 0;
      let v = line[i];
      if (filter === 1) v += a;
      else if (filter === 2) v += b;
      else if (filter === 3) v += (a + b) >> 1;
      else if (filter === 4) {
        const p = a + b - c, pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
        v += pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
      }
      line[i] = v & 255;
    }
    for (let x = 0; x < w; ++x)
      for (let k = 0; k < 3; ++k) out[(y * w + x) * 3 + k] = line[x * channels + k];
    prev = line;
  }
  return { w, h, rgb: out };
}

// ---- frame times: requestAnimationFrame intervals in the page --------------------------------
const startFrameClock = (page) => page.evaluate(`(() => {
  window.__frames = []; let last = performance.now();
  const tick = (t) => { window.__frames.push(t - last); last = t; if (!window.__stopFrames) requestAnimationFrame(tick); };
  window.__stopFrames = false; requestAnimationFrame(tick); return true; })()`);
const stopFrameClock = async (page) => {
  const frames = await page.evaluate('(() => { window.__stopFrames = true; return window.__frames; })()');
  const sorted = frames.slice(1).sort((a, b) => a - b);
  const at = (q) => sorted[Math.min(sorted.length - 1, Math.floor(q * sorted.length))];
  return { frames: sorted.length, median: at(0.5), p90: at(0.9), max: sorted[sorted.length - 1] };
};
const round = (v, d = 1) => Number(v.toFixed(d));

async function main() {
  const server = await serve(root);
  // A clear-only WebGL 2 page at the same size, the yardstick of the frame times.
  writeFileSync(join(root, 'clear-only.html'), `<!doctype html><body style="margin:0">
<link rel="icon" href="data:,">
<canvas id="c" width="${width}" height="${height}"></canvas><script>
const gl = document.getElementById('c').getContext('webgl2', { antialias: false });
const frame = (t) => { gl.clearColor((t % 1000) / 1000, 0.3, 0.4, 1); gl.clear(gl.COLOR_BUFFER_BIT); requestAnimationFrame(frame); };
requestAnimationFrame(frame); console.log('clear-only page running');
</script></body>`);
  const browser = await launchChromium();
  const version = await browser.version();
  console.log(`${version.Browser} on ${cpus().length} cores, load average ${loadavg().map((l) => l.toFixed(2)).join(' ')}`);
  figures.browser = version.Browser;
  figures.loadAtStart = loadavg().map((l) => round(l, 2));
  const url = `${server.url}/drill.html`;
  try {
    // 1. A fresh player: the page loads and draws its first frame.
    const page = await gamePage(browser, 'first tab');
    const t0 = Date.now();
    await page.send('Page.navigate', { url });
    const first = await page.waitFor(/window: first frame shown/, 90000);
    figures.firstFrameColdMs = Number(/shown (\d+) ms/.exec(first)[1]);
    figures.firstFrameColdWallMs = Date.now() - t0;
    check(true, `the page draws its first frame (${figures.firstFrameColdMs} ms after the page opened)`);
    const renderer = page.log.find((t) => t.startsWith('window: ')) || '';
    check(/without multisampling/.test(page.log.join('\n')),
          `software WebGL is recognised and multisampling is off (${renderer})`);

    // 2. The tutorial by touch: a stroke from the landed drill, the tally's OK, the first purchase.
    await page.waitFor(/Tutorial step DrawTutorialStep begins/, 20000);
    await sleep(2000);  // the drill jumps into the ground by itself
    const soundState = () => page.evaluate(
      "Module.SDL2 && Module.SDL2.audioContext ? Module.SDL2.audioContext.state : 'none'");
    const soundBefore = await soundState();
    const legs = [];
    for (const [x, y, seconds] of [[0, -1.5, 0], [0.5, -4, 0.6], [-0.5, -8, 0.8]])
      legs.push({ to: await page.worldPoint(x, y), seconds });
    await page.stroke(legs, { secondFinger: [40, 200] });
    await page.waitFor(/Tutorial step DrawTutorialStep completed/, 10000);
    check(true, 'a touch stroke draws the route and completes the drawing step');
    const soundAfter = await soundState();
    check(soundAfter === 'running',
          `the sound starts with the first touch (before: ${soundBefore}, after: ${soundAfter})`);
    const tally = await page.waitFor(/Ore tally: /, 45000);
    check(true, `the dig ends in a tally (${tally})`);
    await sleep(1500);
    await page.tap(await page.widgetPoint('Canvas/OreCostUI/Panel/OK'));
    const reward = await page.waitFor(/Reward: \d+ credited/, 15000);
    check(true, `a tap on OK pays the reward (${reward})`);
    await sleep(1500);
    await page.tap(await page.widgetPoint('Canvas/UpgradesUI/Panel/Lifetime'));
    const bought = await page.waitFor(/Bought Lifetime level 0/, 15000);
    await page.waitFor(/Tutorial passed/, 10000);
    check(true, `a tap buys the first upgrade and the tutorial is passed (${bought})`);
    const events = await page.evaluate(
      "FS.readFile('/home/web_user/.local/share/drill/events.jsonl', { encoding: 'utf8' })");
    const names = events.trim().split('\n').map((l) => JSON.parse(l).event);
    check(['first_game_launch', 'tutorial_started', 'tutorial_step1_draw_path',
           'tutorial_step2_buy_upgrade', 'tutorial_completed', 'upgrade_lifetime1']
            .every((n) => names.includes(n)), `the events file holds the tutorial's events (${names.join(', ')})`);
    const before = JSON.parse(await page.ask('record'));

    // 3. A second tab of the same origin says the game is open and does not start it.
    const second = await gamePage(browser, 'second tab');
    await second.send('Page.navigate', { url });
    await sleep(4000);
    const secondText = await second.evaluate("document.getElementById('message').textContent");
    check(/already open in another tab/.test(secondText) &&
          !second.log.some((t) => /first frame shown/.test(t)),
          `a second tab says the game is already open and does not start it ("${secondText}")`);
    await second.send('Page.close').catch(() => {});
    second.close();

    // 4. A reload keeps the money and the finished tutorial (and is faster: files cached).
    await sleep(1000);  // the last write-back
    const mark = page.log.length;
    await page.send('Page.reload', { ignoreCache: false });
    const again = await page.waitFor(/window: first frame shown/, 60000, mark);
    figures.firstFrameReloadMs = Number(/shown (\d+) ms/.exec(again)[1]);
    const after = JSON.parse(await page.ask('record'));
    check(after.wallet.currentMoney === before.wallet.currentMoney && after.tutorialCompleted === true &&
          !page.log.slice(mark).some((t) => /first_game_launch|tutorial_started/.test(t)),
          `a reload keeps the money (${after.wallet.currentMoney}) and the finished tutorial`);
    const eventsAfter = await page.evaluate(
      "FS.readFile('/home/web_user/.local/share/drill/events.jsonl', { encoding: 'utf8' })");
    check(eventsAfter.includes('upgrade_lifetime1'), 'the events file survives the reload');

    // 5. Frame times while digging at 540x960, then the clear-only page in the same browser.
    await page.waitFor(/first frame shown/, 1000, mark);
    await sleep(1500);
    await startFrameClock(page);
    await sleep(2000);
    figures.idle = await stopFrameClock(page);
    await startFrameClock(page);
    await page.tap([width / 2, height * 0.6]);  // tap to play
    await sleep(2500);
    const digLegs = [];
    for (const [x, y, seconds] of [[0, -1.5, 0], [1, -4, 0.8], [-1, -7, 0.8], [1, -10, 0.8], [0, -13, 0.8]])
      digLegs.push({ to: await page.worldPoint(x, y), seconds });
    const drawing = page.stroke(digLegs);
    await sleep(2000);  // mid-stroke: the route ahead of the digging drill
    const shot = await page.send('Page.captureScreenshot', { format: 'png' });
    writeFileSync(join(root, 'browser-screenshot.png'), Buffer.from(shot.data, 'base64'));
    await drawing;
    await sleep(2000);
    figures.digging = await stopFrameClock(page);
    const clear = await gamePage(browser, 'clear-only');
    await clear.send('Page.navigate', { url: `${server.url}/clear-only.html` });
    await clear.waitFor(/clear-only page running/, 20000);
    await sleep(500);
    await startFrameClock(clear);
    await sleep(3000);
    figures.clearOnly = await stopFrameClock(clear);
    await clear.send('Page.close').catch(() => {});
    clear.close();
    figures.diggingOverClear = round(figures.digging.median / figures.clearOnly.median, 2);
    figures.idleOverClear = round(figures.idle.median / figures.clearOnly.median, 2);
    console.log(`frames idle: median ${round(figures.idle.median)} ms (${figures.idleOverClear}x the clear-only page)`);
    console.log(`frames digging: median ${round(figures.digging.median)} ms, 90% ${round(figures.digging.p90)} ms, ` +
                `longest ${round(figures.digging.max)} ms; clear-only median ${round(figures.clearOnly.median)} ms ` +
                `(${figures.diggingOverClear}x)`);

    // 6. The route scenario's picture against the native off-screen one.
    if (nativeShot) {
      const args = '--scenario scenarios/dig_route.txt --screenshot /tmp/route.png --seconds 5.4 --data-dir /tmp/fresh';
      const shotMark = page.log.length;
      await page.send('Page.navigate', { url: `${url}?args=${encodeURIComponent(args)}` });
      await page.waitFor(/window: screenshot written/, 120000, shotMark);
      const png = Buffer.from(await page.evaluate(
        "(() => { const b = FS.readFile('/tmp/route.png'); let s = ''; for (const x of b) s += String.fromCharCode(x); return btoa(s); })()"),
        'base64');
      writeFileSync(join(root, 'route-browser.png'), png);
      const a = readPng(png), b = readPng(readFileSync(nativeShot));
      if (a.w !== b.w || a.h !== b.h) {
        check(false, `the browser's route picture is ${a.w}x${a.h}, the native one ${b.w}x${b.h}`);
      } else {
        let sum = 0, big = 0;
        for (let i = 0; i < a.rgb.length; ++i) {
          const d = Math.abs(a.rgb[i] - b.rgb[i]);
          sum += d;
          if (d > 64) ++big;
        }
        figures.routeMeanDifference = round(sum / a.rgb.length, 2);
        figures.routeChannelsOff64 = round(100 * big / a.rgb.length, 2);
        check(figures.routeMeanDifference < 4,
              `the route scenario's picture matches the native one (mean difference ${figures.routeMeanDifference} ` +
              `of 255 a channel, under 4; ${figures.routeChannelsOff64}% of channels off by more than 64)`);
      }
    }
    await page.send('Page.close').catch(() => {});
    page.close();
    await sleep(500);

    // 7. No WebGL 2, and a failed load: a message on the page (the game's tab closed first, so
    // the tab lock is free; their console errors are expected).
    for (const [name, where, setUp, expected] of [
      ['no WebGL 2', url, 'delete window.WebGL2RenderingContext;', /needs WebGL 2/],
      ['failed load', `${server.url}/broken/drill.html`, '', /could not load/]]) {
      const other = await openPage(browser);
      await other.send('Page.enable');
      if (setUp) await other.send('Page.addScriptToEvaluateOnNewDocument', { source: setUp });
      await other.send('Emulation.setDeviceMetricsOverride', { width, height, deviceScaleFactor: 1, mobile: true });
      await other.send('Page.navigate', { url: where });
      let text = '';
      for (let i = 0; i < 50 && !expected.test(text); ++i) {
        await sleep(200);
        text = await other.evaluate(
          "(() => { const m = document.getElementById('message'); return m && m.style.display === 'block' ? m.textContent : ''; })()")
          .catch(() => '');
      }
      check(expected.test(text), `${name}: the page says so ("${text}")`);
      await other.send('Page.close').catch(() => {});
      other.close();
    }

    // Download size: what a first visit fetches, gzip-compressed.
    const sizes = {};
    let total = 0;
    for (const f of ['drill.html', 'drill.js', 'drill.wasm', 'drill.data']) {
      const bytes = readFileSync(join(root, f));
      const gz = gzipSync(bytes, { level: 9 }).length;
      sizes[f] = { raw: bytes.length, gzip: gz };
      total += gz;
    }
    figures.sizes = sizes;
    figures.gzipTotalMB = round(total / 1e6, 2);
    console.log(`download: ${Object.entries(sizes).map(([f, s]) => `${f} ${round(s.raw / 1e6, 2)} MB ` +
                `(${round(s.gzip / 1e6, 2)} gzip)`).join(', ')}; ${figures.gzipTotalMB} MB gzip in all`);
    console.log(`start to first frame: ${figures.firstFrameColdMs} ms cold, ${figures.firstFrameReloadMs} ms on reload`);
  } catch (e) {
    check(false, e.message);
  } finally {
    figures.loadAtEnd = loadavg().map((l) => round(l, 2));
    await browser.close();
    await server.close();
  }
  check(consoleErrors.length === 0, `no console error${consoleErrors.length ? ': ' + consoleErrors.join('; ') : ''}`);
  if (figuresFile) writeFileSync(figuresFile, JSON.stringify(figures, null, 2) + '\n');
  if (failures.length) {
    console.log(`${failures.length} browser check(s) failed`);
    process.exit(1);
  }
  console.log('browser checks passed');
}

main();
