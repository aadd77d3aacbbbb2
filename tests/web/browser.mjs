// Debian's chromium (or, with VORNE_BROWSER=firefox, firefox-esr), headless
// and fresh for each run, driven by puppeteer-core.
import { accessSync, constants, mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { delimiter, join } from 'node:path';
import puppeteer from 'puppeteer-core';

// The network conditions of chromium's developer tools, for the benchmarks.
export { PredefinedNetworkConditions } from 'puppeteer-core';

function onPath(name) {
  for (const directory of (process.env.PATH || '').split(delimiter)) {
    try {
      accessSync(join(directory, name), constants.X_OK);
      return join(directory, name);
    } catch {
      // not in this directory
    }
  }
  return null;
}

// CHROMIUM names another browser binary; chromium on PATH otherwise.
export const kChromium = process.env.CHROMIUM || onPath('chromium');
export const kFirefox = process.env.FIREFOX || onPath('firefox-esr') || onPath('firefox');
export const kBrowserName = process.env.VORNE_BROWSER || 'chromium';

async function launchFirefox(profile, reducedMotion) {
  if (!kFirefox) throw new Error('no firefox-esr on PATH (Debian package firefox-esr), nor FIREFOX set');
  return puppeteer.launch({
    browser: 'firefox', executablePath: kFirefox, headless: true, userDataDir: profile,
    extraPrefsFirefox: reducedMotion ? { 'ui.prefersReducedMotion': 1 } : {},
  });
}

// reducedMotion: the browser says its user prefers reduced motion, as a
// setting of the system would have it say.
export async function launchBrowser({ reducedMotion = false } = {}) {
  const profile = mkdtempSync(join(tmpdir(), `vorne-${kBrowserName}-`));
  if (kBrowserName === 'firefox') {
    const browser = await launchFirefox(profile, reducedMotion);
    return {
      browser,
      async close() {
        await browser.close();
        rmSync(profile, { recursive: true, force: true });
      },
    };
  }
  const args = [
    '--headless', '--disable-gpu', '--disable-quic', '--no-first-run',
    '--disable-background-networking', '--disable-component-update', '--disable-sync',
    `--user-data-dir=${profile}`,
  ];
  if (reducedMotion) args.push('--force-prefers-reduced-motion');
  // Chromium's sandbox refuses to run as root.
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  if (!kChromium) throw new Error('no chromium on PATH (Debian package chromium), nor CHROMIUM set');
  const browser = await puppeteer.launch({ executablePath: kChromium, args, headless: true });
  return {
    browser,
    async close() {
      await browser.close();
      rmSync(profile, { recursive: true, force: true });
    },
  };
}
