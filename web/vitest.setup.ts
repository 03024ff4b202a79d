import { beforeAll } from 'vitest';
import { preloadLazyComponents } from './src/foundation/lazyComponent';

// Every logic test runs in Polish local time; timezone-sensitive tests may override per case.
process.env.TZ = process.env.TZ ?? 'Europe/Warsaw';

// The application fetches its other views and dialogs after the start; a test has them at hand
// from the first render on, as the user has after the idle-time preload. Run after the test
// file's own imports, so its module mocks apply to them too.
beforeAll(() => preloadLazyComponents());
