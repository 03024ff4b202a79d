// Imported first by the entry module, so the guard is listening before any other
// module of the application is evaluated.
import { armStartupGuard } from './startupGuard';

if (typeof window !== 'undefined') armStartupGuard(window);
