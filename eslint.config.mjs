// eslint over the project's JavaScript: the page's scripts, each in the
// syntax and with the globals of where it runs, and the node scripts of the
// tests and benchmarks. eslint comes with the page's tests' npm packages, so
// that one lockfile pins every tool; its configs are looked up there.
import { createRequire } from 'node:module';

const require = createRequire(new URL('tests/web/package.json', import.meta.url));
const js = require('@eslint/js');
const globals = require('globals');

// The worker's source holds the list of files the build writes in, bare
// where the list goes; for eslint it stands as a string of the same length,
// so that every place reported, and every fix, stays where it is.
const siteTemplate = {
  preprocess: (text) => [text.replace(/@SITE_FILES@/g, '\'SITE_FILES\'')],
  postprocess: (messages) => messages.flat(),
  supportsAutofix: true,
};

export default [
  {
    // wasm2js writes the core as JavaScript at build time: not ours to lint.
    ignores: ['build*/**', '**/node_modules/**', '**/core-fallback*.js', '**/*.wasm2js.js'],
  },
  {
    linterOptions: { reportUnusedDisableDirectives: 'error' },
  },
  js.configs.recommended,
  {
    // A rest element beside names is how a key is left out of a copy.
    rules: { 'no-unused-vars': ['error', { ignoreRestSiblings: true }] },
  },
  {
    // Run before anything else, in any browser, the oldest included.
    files: ['web/start.js'],
    languageOptions: { ecmaVersion: 5, sourceType: 'script', globals: globals.browser },
  },
  {
    // The page's modules. Held to ES2017 by the page's own test of the built
    // site; eslint parses import() and import.meta only from ES2020 on.
    files: ['web/main.js', 'web/core.js', 'web/scorm.js'],
    languageOptions: { ecmaVersion: 2020, sourceType: 'module', globals: globals.browser },
  },
  {
    files: ['web/sw.js'],
    processor: siteTemplate,
    languageOptions: { ecmaVersion: 2017, sourceType: 'script', globals: globals.serviceworker },
  },
  {
    // ES2017 has no catch without a binding: an unused one is no finding.
    files: ['web/main.js', 'web/core.js', 'web/scorm.js', 'web/sw.js'],
    rules: { 'no-unused-vars': ['error', { ignoreRestSiblings: true, caughtErrors: 'none' }] },
  },
  {
    // The stand-in platform's player page, a classic script.
    files: ['tests/web/platform/*.js'],
    languageOptions: { sourceType: 'script', globals: globals.browser },
  },
  {
    // The tests and benchmarks run in node, and hand functions to the pages
    // they drive, which run there: both sets of globals.
    files: ['**/*.mjs', 'bench/web-core', 'bench/web-startup'],
    languageOptions: { sourceType: 'module', globals: { ...globals.node, ...globals.browser } },
  },
];
