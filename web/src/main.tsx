// Listening for start-up errors comes first, before any other module is evaluated.
import './shell/armStartupGuard';
import '../styles/index.css';
import { bootstrap } from './shell/bootstrap';

bootstrap();
