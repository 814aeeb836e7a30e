// A static server on 127.0.0.1 for the package, its demo and bench pages and
// the example forms, straight from the tree:
//   node web/tools/serve.mjs [PORT]    then open http://127.0.0.1:PORT/web/demo/
import { createServer } from 'node:http';
import { readFile } from 'node:fs/promises';
import { dirname, extname, join, normalize, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';

export const repo = resolve(dirname(fileURLToPath(import.meta.url)), '../..');

const types = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.mjs': 'text/javascript',
  '.wasm': 'application/wasm', '.json': 'application/json', '.css': 'text/css', '.png': 'image/png',
};
// Only these folders of the tree are served.
const served = ['web/src/', 'web/dist/', 'web/test/', 'web/demo/', 'web/bench/', 'examples/'];

// Serves `folders` of `root` (the tree's own, without arguments).
export async function startServer(root = repo, folders = served, port = 0) {
  const server = createServer(async (req, res) => {
    let path = normalize(decodeURIComponent(new URL(req.url, 'http://127.0.0.1').pathname)).replace(/^\/+/, '');
    if (path.endsWith('/') || path === '') path += 'index.html';
    if (!folders.some((p) => path.startsWith(p)) || path.includes('..')) {
      res.writeHead(404).end();
      return;
    }
    try {
      const body = await readFile(join(root, path));
      res.writeHead(200, { 'content-type': types[extname(path)] ?? 'application/octet-stream' }).end(body);
    } catch {
      res.writeHead(404).end();
    }
  });
  await new Promise((ok) => server.listen(port, '127.0.0.1', ok));
  return { server, origin: `http://127.0.0.1:${server.address().port}` };
}

if (process.argv[1] === fileURLToPath(import.meta.url)) {
  const { origin } = await startServer(repo, served, Number(process.argv[2] ?? 8024));
  console.log(`${origin}/web/demo/`);
}
