// A web server for the site as the steps need it: it counts the requests for each path, can be
// pointed at another copy of the site (a new build), send a file under another type, or stop
// for real (offline). With `inject` it puts a script of the test's before the page's own (for
// an engine whose driver cannot run one at a new document), and then refuses sw.js, since a
// worker would serve index.html from its cache without that script.
'use strict';
const fs = require('fs');
const http = require('http');
const path = require('path');

const TYPES = { '.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.wasm': 'application/wasm',
  '.css': 'text/css', '.png': 'image/png', '.webmanifest': 'application/manifest+json' };
const INJECTED = '__test_before.js';

function startSiteServer(dir, { inject = false } = {}) {
  let root = dir;
  const types = { ...TYPES };
  const counts = new Map();
  const bodies = new Map(); // the requests answered with the file itself (200), not 304 or 404
  const sockets = new Set();
  let before = '';
  const server = http.createServer((req, res) => {
    const name = decodeURIComponent(new URL(req.url, 'http://x').pathname);
    counts.set(name, (counts.get(name) || 0) + 1);
    if (inject && name === `/${INJECTED}`) {
      res.writeHead(200, { 'Content-Type': 'text/javascript', 'Cache-Control': 'no-store' });
      res.end(before);
      return;
    }
    if (inject && name === '/sw.js') {
      res.writeHead(404);
      res.end();
      return;
    }
    const file = path.join(root, name.endsWith('/') ? `${name}index.html` : name);
    fs.stat(file, (err, st) => {
      if (err || !st.isFile()) { res.writeHead(404); res.end(); return; }
      // What a plain static server sends: the file's date and a tag, and 304 when they match.
      const tag = `"${st.size.toString(16)}-${Math.floor(st.mtimeMs).toString(16)}"`;
      const head = { 'Content-Type': types[path.extname(file)] || 'application/octet-stream',
        'Last-Modified': st.mtime.toUTCString(), ETag: tag };
      const html = path.extname(file) === '.html';
      if (!(inject && html) && (req.headers['if-none-match'] === tag ||
          (!req.headers['if-none-match'] && req.headers['if-modified-since'] &&
           Date.parse(req.headers['if-modified-since']) >= Math.floor(st.mtimeMs / 1000) * 1000))) {
        res.writeHead(304, head);
        res.end();
        return;
      }
      fs.readFile(file, (err2, data) => {
        if (err2) { res.writeHead(404); res.end(); return; }
        if (inject && html) {
          data = Buffer.from(data.toString('utf8').replace('<head>', `<head>\n<script src="${INJECTED}"></script>`));
          delete head.ETag;
          delete head['Last-Modified'];
          head['Cache-Control'] = 'no-store';
        }
        head['Content-Length'] = data.length;
        bodies.set(name, (bodies.get(name) || 0) + 1);
        res.writeHead(200, head);
        res.end(req.method === 'HEAD' ? undefined : data);
      });
    });
  });
  server.on('connection', (c) => { sockets.add(c); c.on('close', () => sockets.delete(c)); });
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => {
    let stopped = null;
    resolve({
      url: `http://127.0.0.1:${server.address().port}`,
      inject,
      // Requests for one path so far (its leading slash included), every status counted.
      count: (name) => counts.get(name) || 0,
      sent: (name) => bodies.get(name) || 0,
      serve: (other) => { root = other; },
      setType: (ext, type) => { types[ext] = type; },
      setBefore: (src) => { before = src; },
      stop: () => {
        if (!stopped) {
          stopped = new Promise((done) => server.close(done));
          for (const c of sockets) c.destroy();
        }
        return stopped;
      },
    });
  }));
}

module.exports = { startSiteServer };
