import { afterEach, beforeAll } from 'vitest';
import { preloadLazyComponents } from './src/foundation/lazyComponent';
import { beforeStorageAccess, flushPendingWrites } from './src/foundation/pendingWrites';

// Every logic test runs in Polish local time; timezone-sensitive tests may override per case.
process.env.TZ = process.env.TZ ?? 'Europe/Warsaw';

// The application fetches its other views and dialogs after the start; a test has them at hand
// from the first render on, as the user has after the idle-time preload. Run after the test
// file's own imports, so its module mocks apply to them too.
beforeAll(() => preloadLazyComponents());

// In the application every storage access goes through the budget scoping, which makes a write
// waiting for the frame first (pendingWrites.ts). Tests that use the page's storage unscoped
// get the same, so what they read is what the application would read.
if (typeof Storage !== 'undefined') {
  const proto = Storage.prototype;
  const { getItem, setItem, removeItem } = proto;
  proto.getItem = function getItemAfterPendingWrites(this: Storage, key: string) {
    beforeStorageAccess(String(key));
    return getItem.call(this, key);
  };
  proto.setItem = function setItemAfterPendingWrites(this: Storage, ...args: [key: string, value: string]) {
    beforeStorageAccess(null);
    return setItem.apply(this, args);
  };
  proto.removeItem = function removeItemAfterPendingWrites(this: Storage, key: string) {
    beforeStorageAccess(null);
    return removeItem.call(this, key);
  };
}

// A write still waiting when a test ends belongs to that test, not to the next one's storage.
afterEach(() => flushPendingWrites());
