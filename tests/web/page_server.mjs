// A static file server for the page, as any web server would serve it: the
// files as they are, no special headers (but, when asked, the one that lets
// pages of other sites fetch them, and for the benchmarks, as a site's
// server would: compressed where the browser takes it, and for a browser to
// keep a while). Mounts map a URL prefix to a folder.
// It runs on a thread of its own, so that its answers never wait behind the
// browser's messages to the test or benchmark that drives it.
import { createServer } from 'node:http';
import { readFile } from 'node:fs/promises';
import { extname, join, normalize } from 'node:path';
import { gzipSync } from 'node:zlib';
import { Worker, isMainThread, parentPort, workerData } from 'node:worker_threads';

const kTypes = {
  '.html': 'text/html; charset=utf-8',
  '.css': 'text/css',
  '.js': 'text/javascript',
  '.wasm': 'application/wasm',
};

// How long a browser may keep a file, where the server says so.
const kKeptSeconds = 600;

function serve({ mounts, otherSites, likeASite }) {
  // Each file compressed once, as a site's server keeps it (or serves it
  // compressed ahead), rather than again for every request.
  const compressed = new Map();
  const gzipped = (file, body) => {
    const kept = compressed.get(file);
    if (kept && kept.plain.equals(body)) return kept.body;
    const entry = { plain: body, body: gzipSync(body, { level: 9 }) };
    compressed.set(file, entry);
    return entry.body;
  };
  const prefixes = Object.keys(mounts).sort((a, b) => b.length - a.length);
  const server = createServer(async (request, response) => {
    if (otherSites) response.setHeader('Access-Control-Allow-Origin', '*');
    let path;
    try {
      path = decodeURIComponent(new URL(request.url, 'http://localhost').pathname);
    } catch {
      response.writeHead(400).end();
      return;
    }
    const prefix = prefixes.find((candidate) => path.startsWith(candidate));
    if (prefix === undefined) {
      response.writeHead(404).end();
      return;
    }
    const relative = normalize(path.slice(prefix.length) || 'index.html');
    if (relative.startsWith('..')) {
      response.writeHead(403).end();
      return;
    }
    try {
      const file = join(mounts[prefix], relative);
      let body = await readFile(file);
      const headers = { 'Content-Type': kTypes[extname(relative)] ?? 'application/octet-stream' };
      if (likeASite) {
        headers['Cache-Control'] = `max-age=${kKeptSeconds}`;
        if (/\bgzip\b/.test(request.headers['accept-encoding'] ?? '')) {
          body = gzipped(file, body);
          headers['Content-Encoding'] = 'gzip';
        }
      }
      response.writeHead(200, headers);
      response.end(body);
    } catch {
      response.writeHead(404).end();
    }
  });
  server.listen(0, '127.0.0.1', () => parentPort.postMessage(server.address().port));
  parentPort.on('message', () => server.close(() => parentPort.close()));
}

if (!isMainThread) serve(workerData);

// mounts: { '/': pageFolder, '/other/': issueFolder, ... }; the longest prefix wins.
// otherSites: pages of other sites may fetch the files. likeASite: files
// gzipped where the browser takes it, and to be kept a while.
export async function startServer(mounts, { otherSites = false, likeASite = false } = {}) {
  const worker = new Worker(new URL(import.meta.url),
    { workerData: { mounts, otherSites, likeASite } });
  const port = await new Promise((resolve, reject) => {
    worker.once('message', resolve);
    worker.once('error', reject);
  });
  return {
    url: `http://127.0.0.1:${port}/`,
    close: () => new Promise((resolve) => {
      worker.once('exit', resolve);
      worker.postMessage('close');
    }),
  };
}
