// A small client of the browser's DevTools protocol over Node's own WebSocket (node 20 with
// --experimental-websocket): no npm packages. Also starts headless Chromium and a static file
// server for the page.
import { spawn } from 'node:child_process';
import { createServer } from 'node:http';
import { mkdtempSync, readFileSync, statSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, extname, normalize } from 'node:path';

export const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

// Serves `root` on 127.0.0.1 at a free port; resolves to { url, close }.
export function serve(root) {
  const types = {
    '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm',
    '.data': 'application/octet-stream', '.png': 'image/png',
  };
  const server = createServer((req, res) => {
    let path = normalize(decodeURIComponent(new URL(req.url, 'http://x').pathname));
    // A browser asks for an icon of its own accord; there is none.
    if (path === '/favicon.ico') { res.writeHead(204); res.end(); return; }
    // /broken/: the page with none of its files, for the failed-load check.
    if (path.startsWith('/broken/')) {
      if (path !== '/broken/drill.html') { res.writeHead(404); res.end(); return; }
      path = '/drill.html';
    }
    const file = join(root, path);
    if (!file.startsWith(root)) { res.writeHead(403); res.end(); return; }
    try {
      const body = readFileSync(file);
      res.writeHead(200, { 'Content-Type': types[extname(file)] || 'application/octet-stream',
                           'Cache-Control': 'no-cache' });
      res.end(body);
    } catch {
      res.writeHead(404); res.end();
    }
  });
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve({
    url: `http://127.0.0.1:${server.address().port}`,
    close: () => new Promise((r) => server.close(r)),
  })));
}

// Headless Chromium with SwiftShader (no GPU) and no network but loopback.
export async function launchChromium() {
  const exe = process.env.CHROMIUM || 'chromium';
  const profile = mkdtempSync(join(tmpdir(), 'drill-chromium-'));
  const args = [
    '--headless=new', '--use-angle=swiftshader', '--enable-unsafe-swiftshader',
    '--disable-gpu-sandbox', '--no-first-run', '--no-default-browser-check',
    '--disable-background-networking', '--disable-component-update', '--disable-sync',
    '--disable-quic', '--disable-extensions', '--disable-background-timer-throttling',
    '--disable-renderer-backgrounding', '--disable-backgrounding-occluded-windows',
    `--user-data-dir=${profile}`, '--remote-debugging-port=0', 'about:blank',
  ];
  // The sandbox cannot start as root; users are not root, so only then is it turned off.
  if (process.getuid?.() === 0) args.unshift('--no-sandbox');
  const proc = spawn(exe, args, { stdio: ['ignore', 'ignore', 'pipe'] });
  const wsUrl = await new Promise((resolve, reject) => {
    let text = '';
    const timer = setTimeout(() => reject(new Error('Chromium did not start:\n' + text)), 30000);
    proc.stderr.on('data', (d) => {
      text += d;
      const m = /DevTools listening on (ws:\/\/\S+)/.exec(text);
      if (m) { clearTimeout(timer); resolve(m[1]); }
    });
    proc.on('exit', (code) => reject(new Error(`Chromium exited (${code}):\n${text}`)));
  });
  const port = new URL(wsUrl).port;
  return {
    port,
    version: async () => (await fetch(`http://127.0.0.1:${port}/json/version`)).json(),
    close: async () => {
      proc.kill('SIGTERM');
      await new Promise((r) => { proc.once('exit', r); setTimeout(r, 3000); });
      // Its helper processes may still be writing there for a moment after it exits.
      rmSync(profile, { recursive: true, force: true, maxRetries: 10, retryDelay: 200 });
    },
  };
}

// A page session: send(method, params) -> result; on(event, fn).
export async function openPage(browser) {
  const res = await fetch(`http://127.0.0.1:${browser.port}/json/new?about:blank`, { method: 'PUT' });
  const target = await res.json();
  const ws = new WebSocket(target.webSocketDebuggerUrl);
  await new Promise((resolve, reject) => { ws.onopen = resolve; ws.onerror = reject; });
  let id = 0;
  const pending = new Map();
  const listeners = new Map();
  ws.onmessage = (m) => {
    const msg = JSON.parse(m.data);
    if (msg.id && pending.has(msg.id)) {
      const { resolve, reject, method } = pending.get(msg.id);
      pending.delete(msg.id);
      if (msg.error) reject(new Error(`${method}: ${msg.error.message}`));
      else resolve(msg.result);
    } else if (msg.method) {
      for (const fn of listeners.get(msg.method) || []) fn(msg.params);
    }
  };
  const page = {
    send(method, params = {}) {
      return new Promise((resolve, reject) => {
        const n = ++id;
        pending.set(n, { resolve, reject, method });
        ws.send(JSON.stringify({ id: n, method, params }));
      });
    },
    on(method, fn) {
      if (!listeners.has(method)) listeners.set(method, []);
      listeners.get(method).push(fn);
    },
    // The value of a JavaScript expression in the page (promises awaited).
    async evaluate(expression) {
      const r = await page.send('Runtime.evaluate',
                                { expression, returnByValue: true, awaitPromise: true });
      if (r.exceptionDetails) {
        throw new Error('in the page: ' + (r.exceptionDetails.exception?.description ||
                                           r.exceptionDetails.text));
      }
      return r.result.value;
    },
    close: () => ws.close(),
  };
  return page;
}

export const fileSize = (path) => statSync(path).size;
