CREATE TYPE version_t AS OBJECT (
  major NUMBER,
  minor NUMBER,
  MAP MEMBER FUNCTION weight RETURN NUMBER
);
/
CREATE TYPE BODY version_t AS
  MAP MEMBER FUNCTION weight RETURN NUMBER IS
  BEGIN
    RETURN major * 1000 + minor;
  END;
END;
/
CREATE TYPE span_t AS OBJECT (
  lo NUMBER,
  hi NUMBER,
  ORDER MEMBER FUNCTION compare(other span_t) RETURN INTEGER
);
/
CREATE TYPE BODY span_t AS
  ORDER MEMBER FUNCTION compare(other span_t) RETURN INTEGER IS
  BEGIN
    RETURN (hi - lo) - (other.hi - other.lo);
  END;
END;
/
DECLARE
  a version_t := version_t(1, 9);
  b version_t := version_t(2, 0);
  s span_t := span_t(0, 10);
  t span_t := span_t(5, 15);
  u span_t := span_t(1, 3);
BEGIN
  IF a < b THEN dbms_output.put_line('1.9 < 2.0'); END IF;
  IF NOT (a = b) THEN dbms_output.put_line('1.9 <> 2.0'); END IF;
  IF a = version_t(1, 9) THEN dbms_output.put_line('1.9 = 1.9'); END IF;
  IF s = t THEN dbms_output.put_line('same width'); END IF;
  IF u < s AND s >= t AND NOT (u > t) THEN dbms_output.put_line('ordered'); END IF;
END;
/
