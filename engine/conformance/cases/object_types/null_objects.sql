CREATE TYPE pair_t AS OBJECT (
  a NUMBER,
  b NUMBER,
  MEMBER FUNCTION total RETURN NUMBER,
  MEMBER PROCEDURE reset
);
/
CREATE TYPE BODY pair_t AS
  MEMBER FUNCTION total RETURN NUMBER IS
  BEGIN
    RETURN NVL(a, 0) + NVL(b, 0);
  END;
  MEMBER PROCEDURE reset IS
  BEGIN
    a := NULL;
    b := NULL;
  END;
END;
/
DECLARE
  p pair_t;
  q pair_t := pair_t(NULL, NULL);
BEGIN
  IF p IS NULL THEN
    dbms_output.put_line('p is null');
  END IF;
  IF q IS NOT NULL THEN
    dbms_output.put_line('q is not null, total ' || q.total());
  END IF;
  BEGIN
    p.a := 1;
  EXCEPTION
    WHEN ACCESS_INTO_NULL THEN
      dbms_output.put_line(SQLERRM);
  END;
  BEGIN
    dbms_output.put_line(p.total());
  EXCEPTION
    WHEN SELF_IS_NULL THEN
      dbms_output.put_line(SQLCODE);
  END;
  q := pair_t(1, 2);
  q.reset;
  dbms_output.put_line('after reset ' || q.total());
END;
/
DECLARE
  p pair_t;
BEGIN
  p.reset();
END;
/
