-- A declared cursor or a strong cursor variable: the INTO list is checked at compile time.
DECLARE
  CURSOR c IS SELECT 1 a, 2 b FROM dual;
  x NUMBER;
BEGIN
  OPEN c;
  FETCH c INTO x;
  CLOSE c;
END;
/
DECLARE
  TYPE pair_t IS RECORD (a NUMBER, b NUMBER);
  TYPE triple_t IS RECORD (a NUMBER, b NUMBER, c NUMBER);
  TYPE pair_cur IS REF CURSOR RETURN pair_t;
  c pair_cur;
  t triple_t;
BEGIN
  OPEN c FOR SELECT 1, 2 FROM dual;
  FETCH c INTO t;
END;
/
