// The generated declarations as a strict TypeScript host meets them: the
// members, the events by type, the options and the custom element.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync, spawnSync } from 'node:child_process';
import { join } from 'node:path';
import { repo } from './support.mjs';

const tsc = spawnSync('tsc', ['--version']).status === 0;

test('a strict TypeScript host compiles against the declarations', { skip: !tsc && 'no tsc (node-typescript)' }, () => {
  const host = join(repo, 'web/test/fixtures/host.ts');
  try {
    execFileSync('tsc', ['--strict', '--noEmit', '--lib', 'es2022,dom', '--target', 'es2022', '--moduleResolution', 'node', '--typeRoots', join(repo, 'web/test/fixtures'), host]);
  } catch (e) {
    assert.fail(`tsc found faults:\n${e.stdout}`);
  }
  // And a fault is one: an event's field of the wrong type.
  const r = spawnSync('tsc', ['--strict', '--noEmit', '--lib', 'es2022,dom', '--target', 'es2022', '--moduleResolution', 'node', '--typeRoots', join(repo, 'web/test/fixtures'),
    join(repo, 'web/test/fixtures/host-fault.ts')]);
  assert.notEqual(r.status, 0);
  assert.match(r.stdout.toString(), /firstLine|string/);
});
