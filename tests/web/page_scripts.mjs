// The page's scripts that hold no page of their own, loaded in node as the
// page loads them (classic scripts, each defining one name, run once each
// in node's own global scope, so that what they give is of node's own
// kinds), for tests of their rules without a browser.
import { readFileSync } from 'node:fs';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { runInThisContext } from 'node:vm';

const kWeb = resolve(dirname(fileURLToPath(import.meta.url)), '../../web');

// The name the script defines, as it is after running the script.
export function pageScript(file, name) {
  const source = readFileSync(join(kWeb, file), 'utf8');
  return runInThisContext(`${source}\n${name}`, { filename: file });
}
