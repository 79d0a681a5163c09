CREATE TYPE shape_t AS OBJECT (
  name VARCHAR2(10),
  MEMBER FUNCTION area RETURN NUMBER,
  MEMBER FUNCTION describe RETURN VARCHAR2
) NOT FINAL;
/
CREATE TYPE BODY shape_t AS
  MEMBER FUNCTION area RETURN NUMBER IS
  BEGIN
    RETURN 0;
  END;
  MEMBER FUNCTION describe RETURN VARCHAR2 IS
  BEGIN
    RETURN name || ' of area ' || area();
  END;
END;
/
CREATE TYPE square_t UNDER shape_t (
  side NUMBER,
  OVERRIDING MEMBER FUNCTION area RETURN NUMBER
);
/
CREATE TYPE BODY square_t AS
  OVERRIDING MEMBER FUNCTION area RETURN NUMBER IS
  BEGIN
    RETURN side * side;
  END;
END;
/
CREATE TYPE sealed_t AS OBJECT (n NUMBER);
/
CREATE TYPE sub_sealed_t UNDER sealed_t (m NUMBER);
/
DECLARE
  s shape_t := shape_t('blob');
  q square_t := square_t('sq', 3);
BEGIN
  dbms_output.put_line(s.describe());
  dbms_output.put_line(q.describe());
  dbms_output.put_line(q.name || ' ' || q.side || ' ' || q.area);
  s := q;
  dbms_output.put_line(s.area());
END;
/
